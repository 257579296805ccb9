#pragma once
#include <vector>

#include "engine/render/Color.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Vector.h"

namespace engine {

class Scene;

// One rectangle of the world to draw: a sprite (or, for sprite-less particles, a plain square)
// centred at `center`, `size` world units large, turned by `rotation` degrees about z.
struct SpriteDraw {
  const Sprite* sprite = nullptr;
  Vector2 center;
  Vector2 size;
  float rotation = 0;
  Color color;
  bool flipX = false;
  bool flipY = false;
  int sortingOrder = 0;
  int sceneIndex = 0;  // place in scene order, the tie-break of equal sorting orders
};

// What the world shows this frame, in drawing order: visible sprite renderers and the live
// particles of particle systems on active objects, by ascending sortingOrder, equal orders in
// scene order (depth first, sibling order, component order). `out` is cleared first; a
// renderer that keeps it between frames allocates nothing once it is large enough.
void CollectSpriteDraws(const Scene& scene, std::vector<SpriteDraw>& out);

}  // namespace engine
