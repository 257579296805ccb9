#pragma once
#include "engine/physics/Collider2D.h"

namespace engine {

enum class CapsuleDirection2D { Vertical, Horizontal };

// A rectangle of `size` with fully rounded ends: along y for Vertical (the caps' diameter is
// size.x), along x for Horizontal. It always fits its size rectangle: a capsule shorter than
// it is wide is a circle of the shorter side.
class CapsuleCollider2D : public ComponentOf<CapsuleCollider2D, Collider2D> {
 public:
  CapsuleCollider2D() = default;
  explicit CapsuleCollider2D(Vector2 capsuleSize, CapsuleDirection2D dir = CapsuleDirection2D::Vertical)
      : size_(capsuleSize), direction_(dir) {}

  Vector2 size() const { return size_; }
  void SetSize(Vector2 value);  // negative sizes count as their magnitude
  CapsuleDirection2D direction() const { return direction_; }
  void SetDirection(CapsuleDirection2D value);

  void GetShapeParts(Vector2 scale, std::vector<ColliderShapePart>& parts) const override;

 private:
  Vector2 size_{0.5f, 1};
  CapsuleDirection2D direction_ = CapsuleDirection2D::Vertical;
};

}  // namespace engine
