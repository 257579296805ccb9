#pragma once
#include "engine/physics/Collider2D.h"

namespace engine {

// A rectangle of `size` world units (before the object's scale), centred at the offset.
class BoxCollider2D : public ComponentOf<BoxCollider2D, Collider2D> {
 public:
  BoxCollider2D() = default;
  explicit BoxCollider2D(Vector2 boxSize) : size_(boxSize) {}

  Vector2 size() const { return size_; }
  void SetSize(Vector2 value);  // negative sizes count as their magnitude

  void GetShapeParts(Vector2 scale, std::vector<ColliderShapePart>& parts) const override;

 private:
  Vector2 size_{1, 1};
};

}  // namespace engine
