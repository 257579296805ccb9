/*
 * Works out where and how large a sprite is drawn from its image, pivot and flips and the object's
 * transform; no result is stored, so each call follows the current values.
 */
#include "engine/render/SpriteRenderer.h"
#include "engine/runtime/SteadySine.h"

#include <cmath>
#include <numbers>

namespace engine {

Vector2 SpriteRenderer::worldSize() const {
  if (sprite == nullptr) return {};
  Vector2 size = sprite->worldSize();
  Vector3 scale = transform().lossyScale();
  return {size.x * std::fabs(scale.x), size.y * std::fabs(scale.y)};
}

Vector2 SpriteRenderer::worldCenter() const {
  Vector3 position = transform().position();
  if (sprite == nullptr) return Vector2(position);
  Vector2 size = sprite->worldSize();
  // From the pivot to the image centre: a 2 x 4 sprite with pivot (0.5, 0) gets (0, 2).
  Vector2 offset{(0.5f - sprite->pivot.x) * size.x, (0.5f - sprite->pivot.y) * size.y};
  if (flipX) offset.x = -offset.x;
  if (flipY) offset.y = -offset.y;
  Vector3 scale = transform().lossyScale();
  // The scale keeps its sign here, unlike in worldSize, so a negative scale moves the centre
  // across the pivot.
  offset = {offset.x * scale.x, offset.y * scale.y};
  float radians = transform().rotation() * std::numbers::pi_v<float> / 180;
  float c = SteadyCosine(radians);
  float s = SteadySine(radians);
  return {position.x + offset.x * c - offset.y * s, position.y + offset.x * s + offset.y * c};
}

// Two mirrorings cancel: flipX with a negative x scale draws unmirrored.
bool SpriteRenderer::drawnFlipX() const { return flipX != (transform().lossyScale().x < 0); }
bool SpriteRenderer::drawnFlipY() const { return flipY != (transform().lossyScale().y < 0); }

bool SpriteRenderer::isVisible() const { return isActiveAndEnabled() && sprite != nullptr && color.a > 0; }

}  // namespace engine
