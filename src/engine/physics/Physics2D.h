#pragma once
#include <memory>
#include <vector>

#include "engine/runtime/IFixedStepper.h"
#include "engine/scene/Vector.h"

class b2World;

namespace engine {

class Camera;
class Collider2D;
struct ColliderShapePart;
class Rigidbody2D;

// The 2D physics world, stepped by the engine's fixed step (hand it to
// Engine::SetFixedStepper). World units are the game's: the camera shows 10 units of height.
// Rigidbody2D and collider components join the active world while they are enabled on an
// active object; components enabled before the world exists join when it is made.
// Only one world is active at a time: the first one made, until it is destroyed.
//
// Per fixed step: objects moved by code are carried over to their bodies, Box2D steps, then
// every dynamic and kinematic body's position and rotation are written to its Transform.
class Physics2D : public IFixedStepper {
 public:
  static constexpr Vector2 DEFAULT_GRAVITY{0, -9.81f};
  static constexpr int VELOCITY_ITERATIONS = 8;
  static constexpr int POSITION_ITERATIONS = 3;

  Physics2D();
  Physics2D(const Physics2D&) = delete;
  Physics2D& operator=(const Physics2D&) = delete;
  // Components keep their settings and lose their bodies; a later world gives them new ones.
  ~Physics2D() override;

  // The world components join; nullptr when there is none.
  static Physics2D* active();
  bool isActive() const { return active() == this; }

  Vector2 gravity() const { return gravity_; }
  void SetGravity(Vector2 value);

  void FixedStep(float fixedDeltaTime) override;

  // Carries positions, rotations and scales set by code over to the bodies and colliders.
  // The step and the queries below do this themselves.
  void SyncTransforms();

  // The collider under a world point (triggers included), nullptr if none. Of several, the
  // one whose object's SpriteRenderer has the highest sortingOrder, then the one enabled last.
  Collider2D* OverlapPoint(Vector2 worldPoint);
  // Every collider under the point, topmost first as above.
  std::vector<Collider2D*> OverlapPointAll(Vector2 worldPoint);

  // A tap at a screen point (pixels, origin bottom-left) through the camera: the collider
  // under it gets its object's IPointerClickHandler2D::OnTapped (see there). Returns whether
  // a collider was hit. The input layer calls this only for touches no UI control took.
  bool DeliverTap(Vector2 screenPoint, const Camera& camera);

  int bodyCount() const;  // Box2D bodies, static collider bodies included

 private:
  friend class Collider2D;
  friend class Rigidbody2D;

  // Called by the components as they are enabled and disabled.
  static void Join(Rigidbody2D& body);
  static void Leave(Rigidbody2D& body);
  static void Join(Collider2D& collider);
  static void Leave(Collider2D& collider);

  void CreateBody(Rigidbody2D& body);
  void DestroyBody(Rigidbody2D& body);
  void BuildCollider(Collider2D& collider);
  void CollectOverlaps(Vector2 worldPoint, std::vector<Collider2D*>& hits);
  void DestroyCollider(Collider2D& collider);
  void RebuildCollidersOf(const Rigidbody2D& body);
  void ApplyMass(Rigidbody2D& body);
  void WriteBack();
  void Sync(bool withTriggers);
  void SyncBodies();
  void SyncCollider(Collider2D& collider);
  // A collider became or stopped being a trigger: it is carried over with the others now.
  static void Rewatch(Collider2D& collider);
  bool AnyBodyAwake() const;

  // A body changed by code may have woken: the bodies are asked again at the next step.
  static void Disturb();

  std::unique_ptr<b2World> world_;
  Vector2 gravity_ = DEFAULT_GRAVITY;
  // Something since the last step that Box2D settles in its next one (moved proxies, new
  // fixtures, removed bodies): that step must run even when every body sleeps. A moved
  // trigger is left to whichever step comes next.
  bool stirred_ = true;
  // False once a step found every body asleep, until a body is disturbed: Box2D wakes none
  // outside its steps, so they need not be asked one by one meanwhile. A stirred world asks
  // them anyway.
  bool restless_ = true;
  // Transform::watchedChanges when the bodies and solid colliders, and the triggers, last
  // matched their transforms.
  std::uint64_t syncedBodyChanges_ = 0;
  std::uint64_t syncedTriggerChanges_ = 0;
  bool bodiesSynced_ = false;
  bool triggersSynced_ = false;
  // Kept from build to build: colliders are rebuilt whenever they are switched on again.
  std::vector<ColliderShapePart> shapeParts_;
  std::vector<Collider2D*> hits_;
};

}  // namespace engine
