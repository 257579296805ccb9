/*
 * Splits a capsule into a middle box and two cap circles, or a lone circle when no straight part
 * is left, worked out afresh from size, direction and scale on each request.
 */
#include "engine/physics/CapsuleCollider2D.h"

#include <cmath>

namespace engine {

void CapsuleCollider2D::SetSize(Vector2 value) {
  Vector2 magnitude{std::fabs(value.x), std::fabs(value.y)};
  if (magnitude == size_) return;
  size_ = magnitude;
  ShapeChanged();
}

void CapsuleCollider2D::SetDirection(CapsuleDirection2D value) {
  if (value == direction_) return;
  direction_ = value;
  ShapeChanged();
}

void CapsuleCollider2D::GetShapeParts(Vector2 scale, std::vector<ColliderShapePart>& parts) const {
  parts.clear();
  bool vertical = direction_ == CapsuleDirection2D::Vertical;
  Vector2 size{size_.x * std::fabs(scale.x), size_.y * std::fabs(scale.y)};
  // Scale goes in before the diameter is picked, so caps stay round under uneven scale: a Vertical
  // 0.5 by 1 at scale (2, 3) has diameter 1, length 3, straight 2.
  float diameter = vertical ? size.x : size.y;
  float length = vertical ? size.y : size.x;
  float straight = length - diameter;  // the part between the two caps
  Vector2 c{offset().x * scale.x, offset().y * scale.y};
  if (straight <= 0) {
    float inside = std::fmin(diameter, length);  // the circle stays inside the size rectangle
    parts.push_back({ColliderShapePart::Kind::Circle, c, {inside, inside}});
    return;
  }
  // With straight 2 and diameter 1 the caps sit at +1 and -1, ending at 1.5, half the length.
  Vector2 axis = vertical ? Vector2{0, straight / 2} : Vector2{straight / 2, 0};
  Vector2 middle = vertical ? Vector2{diameter, straight} : Vector2{straight, diameter};
  parts.push_back({ColliderShapePart::Kind::Box, c, middle});
  parts.push_back({ColliderShapePart::Kind::Circle, c + axis, {diameter, diameter}});
  parts.push_back({ColliderShapePart::Kind::Circle, c - axis, {diameter, diameter}});
}

}  // namespace engine
