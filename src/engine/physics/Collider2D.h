#pragma once
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"
#include "engine/scene/Vector.h"

class b2Body;
class b2Fixture;

namespace engine {

class Rigidbody2D;

// One piece of a collider's outline in its object's frame: scaled, not yet rotated or moved.
struct ColliderShapePart {
  enum class Kind { Box, Circle };
  Kind kind = Kind::Box;
  Vector2 center;
  Vector2 size;  // Box: full width and height; Circle: diameter in x
};

// Base of the collider components (derive as ComponentOf<BoxCollider2D, Collider2D>). A collider belongs to the nearest enabled Rigidbody2D on
// its object or an ancestor; without one it is static, fixed where its object is (and moved
// with it when code moves the object). Size, offset and the object's scale may change at
// run time: the shape is rebuilt.
class Collider2D : public Component {
 public:
  ~Collider2D() override;

  Vector2 offset() const { return offset_; }
  void SetOffset(Vector2 value);
  bool isTrigger() const { return isTrigger_; }  // sensed by queries and taps, passed through by bodies
  void SetIsTrigger(bool value);

  // The body it belongs to now; nullptr while static or not in a world.
  Rigidbody2D* attachedRigidbody() const { return attached_; }
  bool isInWorld() const { return !fixtures_.empty(); }
  // Whether the world point lies inside the collider as it is in the world now.
  bool OverlapPoint(Vector2 worldPoint) const;

  // The outline pieces (at most 3) under the given world scale of the object (a negative
  // scale mirrors the offset).
  virtual void GetShapeParts(Vector2 scale, std::vector<ColliderShapePart>& parts) const = 0;

 protected:
  Collider2D() = default;
  Collider2D(const Collider2D& other);

  void OnEnable() override;
  void OnDisable() override;
  // Subclasses call this when their shape changed.
  void ShapeChanged();

 private:
  friend class Physics2D;

  Vector2 offset_;
  bool isTrigger_ = false;

  std::vector<b2Fixture*> fixtures_;
  b2Body* ownBody_ = nullptr;  // the static body of a collider without a Rigidbody2D
  Rigidbody2D* attached_ = nullptr;
  bool joined_ = false;
  unsigned joinSerial_ = 0;  // later joins lie on top for taps
  // The placement the shape was built for; a change rebuilds it.
  Vector3 builtScale_;
  Vector3 builtLocalPosition_;
  float builtLocalRotation_ = 0;
  Vector3 syncedPosition_;
  float syncedRotation_ = 0;
  Transform::PlacementStamp syncedStamp_;  // the transform's when built or last carried over
};

}  // namespace engine
