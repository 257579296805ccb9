/*
 * Holds the settings and velocities of a 2D body and forwards them to a Box2D body while one is
 * attached. Setters store the value and touch body_ only if it is set, so settings can be made
 * before there is a world. Velocities differ: while body_ exists the getters read Box2D, and the
 * stored fields may lag behind it. Enabling and disabling go through Physics2D's Join and Leave.
 */
#include "engine/physics/Rigidbody2D.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <numbers>

#include "engine/physics/Physics2D.h"

namespace engine {

namespace {
constexpr float DEG_TO_RAD = std::numbers::pi_v<float> / 180;
// Keeps mass_ above zero because AddForce divides by it: SetMass(0) stores 0.0001.
constexpr float MIN_MASS = 0.0001f;
}  // namespace

// Velocities go through the getters, so copying a simulated body takes its present motion rather
// than the stored fields. body_ and joined_ keep their defaults, so the copy does not share the
// Box2D body.
Rigidbody2D::Rigidbody2D(const Rigidbody2D& other)
    : ComponentOf<Rigidbody2D>(other),
      type_(other.type_),
      mass_(other.mass_),
      gravityScale_(other.gravityScale_),
      freezeRotation_(other.freezeRotation_),
      drag_(other.drag_),
      angularDrag_(other.angularDrag_),
      velocity_(other.velocity()),
      angularVelocity_(other.angularVelocity()) {}

// Teardown disables first; this only guards against a body left in the world by mistake.
Rigidbody2D::~Rigidbody2D() { Physics2D::Leave(*this); }

void Rigidbody2D::SetBodyType(RigidbodyType2D value) {
  if (value == type_) return;
  type_ = value;
  if (body_ == nullptr) return;
  body_->SetType(value == RigidbodyType2D::Dynamic     ? b2_dynamicBody
                 : value == RigidbodyType2D::Kinematic ? b2_kinematicBody
                                                       : b2_staticBody);
  // Box2D recomputes the mass from the fixtures when the type changes, so mass_ has to be applied
  // again.
  Physics2D::active()->ApplyMass(*this);
}

void Rigidbody2D::SetMass(float value) {
  mass_ = std::max(value, MIN_MASS);
  if (body_ != nullptr) Physics2D::active()->ApplyMass(*this);
}

void Rigidbody2D::SetGravityScale(float value) {
  gravityScale_ = value;
  if (body_ == nullptr) return;
  body_->SetGravityScale(value);
  // A sleeping body is not integrated, so without this it would stay still under the new gravity.
  body_->SetAwake(true);
  Physics2D::Disturb();
}

void Rigidbody2D::SetFreezeRotation(bool value) {
  freezeRotation_ = value;
  if (body_ == nullptr) return;
  body_->SetFixedRotation(value);
  Physics2D::active()->ApplyMass(*this);
}

void Rigidbody2D::SetDrag(float value) {
  drag_ = std::max(value, 0.0f);
  if (body_ != nullptr) body_->SetLinearDamping(drag_);
}

void Rigidbody2D::SetAngularDrag(float value) {
  angularDrag_ = std::max(value, 0.0f);
  if (body_ != nullptr) body_->SetAngularDamping(angularDrag_);
}

Vector2 Rigidbody2D::velocity() const {
  if (body_ == nullptr) return velocity_;
  b2Vec2 v = body_->GetLinearVelocity();
  return {v.x, v.y};
}

void Rigidbody2D::SetVelocity(Vector2 value) {
  velocity_ = value;
  if (body_ == nullptr) return;
  body_->SetLinearVelocity({value.x, value.y});
  Physics2D::Disturb();
}

float Rigidbody2D::angularVelocity() const {
  // Box2D works in radians: pi / 2 per second reads as 90 degrees.
  return body_ == nullptr ? angularVelocity_ : body_->GetAngularVelocity() / DEG_TO_RAD;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
  angularVelocity_ = degreesPerSecond;
  if (body_ == nullptr) return;
  body_->SetAngularVelocity(degreesPerSecond * DEG_TO_RAD);
  Physics2D::Disturb();
}

void Rigidbody2D::AddForce(Vector2 force, ForceMode2D mode) {
  // Kinematic bodies ignore forces too, with or without a world.
  if (type_ != RigidbodyType2D::Dynamic) return;
  if (body_ != nullptr) {
    if (mode == ForceMode2D::Impulse) {
      body_->ApplyLinearImpulseToCenter({force.x, force.y}, true);
    } else {
      body_->ApplyForceToCenter({force.x, force.y}, true);
    }
    Physics2D::Disturb();
    return;
  }
  // Without a world a force has no step to act over; an impulse is a change of velocity.
  if (mode == ForceMode2D::Impulse) velocity_ += force / mass_;
}

void Rigidbody2D::OnEnable() { Physics2D::Join(*this); }
void Rigidbody2D::OnDisable() { Physics2D::Leave(*this); }

}  // namespace engine
