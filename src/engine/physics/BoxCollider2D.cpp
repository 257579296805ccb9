/*
 * Describes a rectangle to the physics world as a single scaled box part.
 */
#include "engine/physics/BoxCollider2D.h"

#include <cmath>

namespace engine {

void BoxCollider2D::SetSize(Vector2 value) {
  Vector2 magnitude{std::fabs(value.x), std::fabs(value.y)};
  if (magnitude == size_) return;
  size_ = magnitude;
  ShapeChanged();
}

void BoxCollider2D::GetShapeParts(Vector2 scale, std::vector<ColliderShapePart>& parts) const {
  parts.clear();
  // A scale x of -2 takes offset 1 to -2, yet width 1 to +2.
  Vector2 center{offset().x * scale.x, offset().y * scale.y};
  parts.push_back({ColliderShapePart::Kind::Box, center, {size_.x * std::fabs(scale.x), size_.y * std::fabs(scale.y)}});
}

}  // namespace engine
