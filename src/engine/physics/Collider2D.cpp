/*
 * Ties a collider to the active physics world: enabling joins it, disabling or destruction leaves
 * it, and a changed shape is rebuilt while joined.
 */
#include "engine/physics/Collider2D.h"

#include <box2d/box2d.h>

#include "engine/physics/Physics2D.h"

namespace engine {

// Fixtures, body and join state keep their defaults, so a copy shares no Box2D objects with its
// source.
Collider2D::Collider2D(const Collider2D& other)
    : Component(other), offset_(other.offset_), isTrigger_(other.isTrigger_) {}

Collider2D::~Collider2D() { Physics2D::Leave(*this); }

void Collider2D::SetOffset(Vector2 value) {
  if (value == offset_) return;
  offset_ = value;
  ShapeChanged();
}

void Collider2D::SetIsTrigger(bool value) {
  // Must be set before Rewatch, which picks the transform's watcher by this flag.
  isTrigger_ = value;
  for (b2Fixture* fixture : fixtures_) fixture->SetSensor(value);
  Physics2D::Rewatch(*this);
}

bool Collider2D::OverlapPoint(Vector2 worldPoint) const {
  Physics2D* world = Physics2D::active();
  if (world == nullptr || fixtures_.empty()) return false;
  world->SyncTransforms();  // may rebuild this collider's fixtures
  for (b2Fixture* fixture : fixtures_) {
    if (fixture->TestPoint({worldPoint.x, worldPoint.y})) return true;
  }
  return false;
}

void Collider2D::ShapeChanged() {
  if (joined_ && Physics2D::active() != nullptr) Physics2D::active()->BuildCollider(*this);
}

void Collider2D::OnEnable() { Physics2D::Join(*this); }
void Collider2D::OnDisable() { Physics2D::Leave(*this); }

}  // namespace engine
