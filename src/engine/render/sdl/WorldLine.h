#pragma once
#include <functional>
#include <vector>

#include "engine/render/Color.h"
#include "engine/scene/Vector.h"

namespace engine {

class Scene;

// A straight stroke in world units, drawn with the world sprites by sorting order (after the
// sprites of its own order), e.g. the fishing line.
struct WorldLine {
  Vector2 from;
  Vector2 to;
  float width = 0.03f;
  Color color = Color::Black();
  int sortingOrder = 0;
};

// Fills `out` (cleared by the caller) with the lines the scene shows this frame.
using WorldLineSource = std::function<void(const Scene& scene, std::vector<WorldLine>& out)>;

}  // namespace engine
