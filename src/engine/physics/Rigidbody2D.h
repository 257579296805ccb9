#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"
#include "engine/scene/Vector.h"

class b2Body;

namespace engine {

enum class RigidbodyType2D { Dynamic, Kinematic, Static };
enum class ForceMode2D { Force, Impulse };

// A body of the physics world. Colliders on its object and on descendants without a body
// of their own are its shape; without colliders a dynamic body still falls, as a point of
// the given mass. Settings may change at any time and take effect at once.
class Rigidbody2D : public ComponentOf<Rigidbody2D> {
 public:
  Rigidbody2D() = default;
  explicit Rigidbody2D(RigidbodyType2D type) : type_(type) {}
  // Copies the settings and the velocity; the copy gets its own body when enabled.
  Rigidbody2D(const Rigidbody2D& other);
  ~Rigidbody2D() override;

  RigidbodyType2D bodyType() const { return type_; }
  void SetBodyType(RigidbodyType2D value);
  float mass() const { return mass_; }
  void SetMass(float value);  // kilograms; values below 0.0001 are raised to it
  float gravityScale() const { return gravityScale_; }
  void SetGravityScale(float value);
  bool freezeRotation() const { return freezeRotation_; }
  void SetFreezeRotation(bool value);
  float drag() const { return drag_; }  // linear damping
  void SetDrag(float value);
  float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float value);

  Vector2 velocity() const;
  void SetVelocity(Vector2 value);
  float angularVelocity() const;  // degrees per second
  void SetAngularVelocity(float degreesPerSecond);

  // A force acts over the next fixed step; an impulse changes the velocity by impulse / mass
  // at once (also before the body is in a world). Static bodies ignore both.
  void AddForce(Vector2 force, ForceMode2D mode = ForceMode2D::Force);
  void AddImpulse(Vector2 impulse) { AddForce(impulse, ForceMode2D::Impulse); }

  // In a world with a Box2D body.
  bool isSimulated() const { return body_ != nullptr; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class Physics2D;

  RigidbodyType2D type_ = RigidbodyType2D::Dynamic;
  float mass_ = 1;
  float gravityScale_ = 1;
  bool freezeRotation_ = false;
  float drag_ = 0;
  float angularDrag_ = 0.05f;
  Vector2 velocity_;  // while not simulated
  float angularVelocity_ = 0;  // degrees per second, while not simulated

  b2Body* body_ = nullptr;
  bool joined_ = false;
  Vector3 syncedPosition_;  // the transform as last written by or carried to the body
  float syncedRotation_ = 0;
  Transform::PlacementStamp syncedStamp_;  // the transform's at that time
  // What the last write-back put into the transform, and the body's placement it came from.
  bool writtenBack_ = false;
  Transform::PlacementStamp writtenStamp_;
  Vector2 writtenPosition_;
  float writtenAngle_ = 0;
};

}  // namespace engine
