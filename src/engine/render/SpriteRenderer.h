#pragma once
#include "engine/render/Color.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Component.h"
#include "engine/scene/Vector.h"

namespace engine {

// Draws a sprite at its object's placement. Switching the component off hides it (the
// object and its other components keep running). World sprites draw in ascending
// sortingOrder; equal orders draw in scene order (depth first, sibling order).
class SpriteRenderer : public ComponentOf<SpriteRenderer> {
 public:
  const Sprite* sprite = nullptr;  // not owned; nullptr draws nothing
  int sortingOrder = 0;
  Color color = Color::White();  // multiplies the pixels; alpha 0 draws nothing
  bool flipX = false;  // mirrored about the pivot
  bool flipY = false;

  SpriteRenderer() = default;
  explicit SpriteRenderer(const Sprite* shownSprite, int order = 0) : sprite(shownSprite), sortingOrder(order) {}

  // The sprite's world size times the object's world scale (magnitudes); zero without a sprite.
  Vector2 worldSize() const;
  // Centre of the drawn rectangle in world space: the pivot sits on the object's position.
  Vector2 worldCenter() const;
  // Mirroring once the object's own scale is counted (a negative x scale mirrors too).
  bool drawnFlipX() const;
  bool drawnFlipY() const;
  // Something would show: enabled on an active object, a sprite, alpha above 0.
  bool isVisible() const;
};

}  // namespace engine
