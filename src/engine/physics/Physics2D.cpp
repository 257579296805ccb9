#include "engine/physics/Physics2D.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cstdint>
#include <numbers>

#include "engine/physics/Collider2D.h"
#include "engine/physics/IPointerClickHandler2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {

namespace {

constexpr float DEG_TO_RAD = std::numbers::pi_v<float> / 180;
constexpr float MIN_HALF_EXTENT = 0.005f;  // Box2D needs some area to give a shape mass
constexpr float QUERY_MARGIN = 0.001f;

// Components enabled on active objects, world or not. Never destroyed: components may be
// torn down during program exit.
std::vector<Rigidbody2D*>& LiveBodies() {
  static auto* list = new std::vector<Rigidbody2D*>();
  return *list;
}
std::vector<Collider2D*>& LiveColliders() {
  static auto* list = new std::vector<Collider2D*>();
  return *list;
}
Physics2D* activeWorld = nullptr;

Transform::Watcher WatcherOf(const Collider2D& collider) {
  return collider.isTrigger() ? Transform::Watcher::Triggers : Transform::Watcher::Bodies;
}
unsigned joinCounter = 0;

b2Vec2 ToB2(Vector2 v) { return {v.x, v.y}; }
Vector2 ToEngine(b2Vec2 v) { return {v.x, v.y}; }

Vector2 Rotate(Vector2 v, float degrees) {
  float r = degrees * DEG_TO_RAD;
  float c = std::cos(r);
  float s = std::sin(r);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

b2BodyType ToB2(RigidbodyType2D type) {
  switch (type) {
    case RigidbodyType2D::Kinematic: return b2_kinematicBody;
    case RigidbodyType2D::Static: return b2_staticBody;
    case RigidbodyType2D::Dynamic: break;
  }
  return b2_dynamicBody;
}

// The nearest body in a world on the collider's object or above it.
Rigidbody2D* FindBodyFor(Collider2D& collider) {
  for (Transform* t = &collider.transform(); t != nullptr; t = t->parent()) {
    auto* body = t->gameObject().GetComponent<Rigidbody2D>();
    if (body != nullptr && body->isSimulated()) return body;
  }
  return nullptr;
}

class PointQuery : public b2QueryCallback {
 public:
  PointQuery(b2Vec2 point, std::vector<Collider2D*>& hits) : point_(point), hits_(hits) {}
  bool ReportFixture(b2Fixture* fixture) override {
    auto* collider = reinterpret_cast<Collider2D*>(fixture->GetUserData().pointer);
    if (collider != nullptr && fixture->TestPoint(point_) &&
        std::find(hits_.begin(), hits_.end(), collider) == hits_.end()) {
      hits_.push_back(collider);
    }
    return true;
  }

 private:
  b2Vec2 point_;
  std::vector<Collider2D*>& hits_;
};

int SortingOrderOf(const Collider2D& collider) {
  auto* renderer = collider.gameObject().GetComponent<SpriteRenderer>();
  return renderer != nullptr ? renderer->sortingOrder : 0;
}

}  // namespace

// ---- the world ----

Physics2D::Physics2D() : world_(std::make_unique<b2World>(ToB2(DEFAULT_GRAVITY))) {
  if (activeWorld != nullptr) return;
  activeWorld = this;
  for (Rigidbody2D* body : LiveBodies()) CreateBody(*body);
  for (Collider2D* collider : LiveColliders()) {
    if (!collider->isInWorld()) BuildCollider(*collider);
  }
}

Physics2D::~Physics2D() {
  if (activeWorld != this) return;
  for (Collider2D* collider : LiveColliders()) {
    collider->fixtures_.clear();
    collider->ownBody_ = nullptr;
    collider->attached_ = nullptr;
  }
  for (Rigidbody2D* body : LiveBodies()) {
    if (body->body_ == nullptr) continue;
    body->velocity_ = body->velocity();
    body->angularVelocity_ = body->angularVelocity();
    body->body_ = nullptr;
  }
  activeWorld = nullptr;
}

Physics2D* Physics2D::active() { return activeWorld; }

void Physics2D::SetGravity(Vector2 value) {
  gravity_ = value;
  world_->SetGravity(ToB2(value));
  stirred_ = true;
  // Resting bodies sleep and would not notice the new pull.
  for (b2Body* b = world_->GetBodyList(); b != nullptr; b = b->GetNext()) b->SetAwake(true);
}

int Physics2D::bodyCount() const { return world_->GetBodyCount(); }

void Physics2D::FixedStep(float fixedDeltaTime) {
  if (!isActive()) return;
  Sync(false);
  // An empty world has nothing to move or report; its step would only read the clock.
  if (world_->GetBodyCount() == 0) return;
  // Box2D's step over bodies that all sleep, with no proxy moved or fixture made since
  // the last one, changes nothing and calls no listener; it would only walk the lists.
  if (!stirred_ && !restless_) return;
  const bool anyAwake = AnyBodyAwake();
  restless_ = anyAwake;
  if (!stirred_ && !anyAwake) return;
  // A collider moved while every body sleeps (the hooked fish under resting followers)
  // needs only its contacts found: solving and the time-of-impact pass would walk every
  // contact to move nothing. A step of no time does just the finding.
  world_->Step(anyAwake ? fixedDeltaTime : 0.0f, VELOCITY_ITERATIONS, POSITION_ITERATIONS);
  stirred_ = false;
  restless_ = true;  // bodies fall asleep within a step; the next one looks
  WriteBack();
}

// A transform's watchers only add up as things join, so the marks are laid anew over every
// chain physics follows: a collider made a trigger right after it joined (the bird's) leaves
// nothing behind that the bodies' pass would answer to.
void Physics2D::Rewatch(Collider2D& collider) {
  if (!collider.joined_) return;
  for (Rigidbody2D* body : LiveBodies()) body->transform().Unwatch();
  for (Collider2D* c : LiveColliders()) c->transform().Unwatch();
  for (Rigidbody2D* body : LiveBodies()) body->transform().Watch(Transform::Watcher::Bodies);
  for (Collider2D* c : LiveColliders()) c->transform().Watch(WatcherOf(*c));
  if (activeWorld != nullptr) activeWorld->bodiesSynced_ = activeWorld->triggersSynced_ = false;
}

void Physics2D::Disturb() {
  if (activeWorld != nullptr) activeWorld->restless_ = true;
}

bool Physics2D::AnyBodyAwake() const {
  for (const b2Body* b = world_->GetBodyList(); b != nullptr; b = b->GetNext()) {
    if (b->IsAwake() && b->GetType() != b2_staticBody) return true;
  }
  return false;
}

void Physics2D::WriteBack() {
  const bool triggersWereSynced = triggersSynced_ &&
                                  syncedTriggerChanges_ == Transform::watchedChanges(Transform::Watcher::Triggers);
  for (Rigidbody2D* body : LiveBodies()) {
    if (body->body_ == nullptr || body->type_ == RigidbodyType2D::Static) continue;
    Transform& t = body->transform();
    b2Vec2 p = body->body_->GetPosition();
    float angle = body->body_->GetAngle();
    // A body that has not moved since its last write, into a transform nobody has touched
    // since, would be written the very same values again (a resting follower).
    const Vector2 position{p.x, p.y};
    if (body->writtenBack_ && t.placementStamp() == body->writtenStamp_ && position == body->writtenPosition_ &&
        angle == body->writtenAngle_) {
      continue;
    }
    t.SetPosition({p.x, p.y, t.position().z});
    if (!body->freezeRotation_) t.SetRotation(angle / DEG_TO_RAD);
    body->syncedPosition_ = t.position();
    body->syncedRotation_ = t.rotation();
    body->syncedStamp_ = body->writtenStamp_ = t.placementStamp();
    body->writtenBack_ = true;
    body->writtenPosition_ = position;
    body->writtenAngle_ = angle;
  }
  // Its own writes left them matched; triggers on the bodies moved with them.
  syncedBodyChanges_ = Transform::watchedChanges(Transform::Watcher::Bodies);
  if (triggersWereSynced) syncedTriggerChanges_ = Transform::watchedChanges(Transform::Watcher::Triggers);
}

void Physics2D::SyncTransforms() { Sync(true); }

// Triggers are carried over only for the queries, their one reader: a trigger left behind
// during a step changes nothing that is solved.
void Physics2D::Sync(bool withTriggers) {
  if (!isActive()) return;
  const std::uint64_t bodiesNow = Transform::watchedChanges(Transform::Watcher::Bodies);
  const std::uint64_t triggersNow = Transform::watchedChanges(Transform::Watcher::Triggers);
  const bool bodiesDue = !bodiesSynced_ || bodiesNow != syncedBodyChanges_;
  const bool triggersDue = withTriggers && (!triggersSynced_ || triggersNow != syncedTriggerChanges_);
  if (!bodiesDue && !triggersDue) return;
  if (bodiesDue) SyncBodies();
  for (Collider2D* collider : LiveColliders()) {
    if (collider->isTrigger_ ? triggersDue : bodiesDue) SyncCollider(*collider);
  }
  if (bodiesDue) {
    syncedBodyChanges_ = bodiesNow;
    bodiesSynced_ = true;
  }
  if (triggersDue) {
    syncedTriggerChanges_ = triggersNow;
    triggersSynced_ = true;
  }
}

// Only transforms whose stamp moved are looked at: the placement walks the tree with a
// sine and cosine per rotated level.
void Physics2D::SyncBodies() {
  for (Rigidbody2D* body : LiveBodies()) {
    if (body->body_ == nullptr) continue;
    Transform& t = body->transform();
    const Transform::PlacementStamp stamp = t.placementStamp();
    if (stamp == body->syncedStamp_) continue;
    body->syncedStamp_ = stamp;
    Vector3 p = t.position();
    float r = t.rotation();
    if (p == body->syncedPosition_ && r == body->syncedRotation_) continue;
    body->body_->SetTransform({p.x, p.y}, r * DEG_TO_RAD);
    body->body_->SetAwake(true);
    stirred_ = true;
    body->syncedPosition_ = p;
    body->syncedRotation_ = r;
  }
}

void Physics2D::SyncCollider(Collider2D& collider) {
  Transform& t = collider.transform();
  const Transform::PlacementStamp stamp = t.placementStamp();
  if (stamp == collider.syncedStamp_) return;
  bool onOwnObject = collider.attached_ == nullptr || &collider.attached_->transform() == &t;
  bool reshaped = t.lossyScale() != collider.builtScale_ ||
                  (!onOwnObject && (t.localPosition() != collider.builtLocalPosition_ ||
                                    t.localRotation() != collider.builtLocalRotation_));
  if (reshaped) {
    BuildCollider(collider);
    return;
  }
  collider.syncedStamp_ = stamp;
  if (collider.ownBody_ == nullptr) return;
  Vector3 p = t.position();
  float r = t.rotation();
  if (p == collider.syncedPosition_ && r == collider.syncedRotation_) return;
  collider.ownBody_->SetTransform({p.x, p.y}, r * DEG_TO_RAD);
  // A trigger's contacts are never solved and nobody listens for them, so a trigger moved
  // over sleeping bodies (the bird's tap box over resting followers) need not wake the step.
  if (!collider.isTrigger_) stirred_ = true;
  collider.syncedPosition_ = p;
  collider.syncedRotation_ = r;
}

// ---- queries and taps ----

std::vector<Collider2D*> Physics2D::OverlapPointAll(Vector2 worldPoint) {
  std::vector<Collider2D*> hits;
  CollectOverlaps(worldPoint, hits);
  return hits;
}

// Into a kept list: every tap asks.
Collider2D* Physics2D::OverlapPoint(Vector2 worldPoint) {
  CollectOverlaps(worldPoint, hits_);
  return hits_.empty() ? nullptr : hits_.front();
}

void Physics2D::CollectOverlaps(Vector2 worldPoint, std::vector<Collider2D*>& hits) {
  hits.clear();
  if (!isActive()) return;
  SyncTransforms();
  PointQuery query(ToB2(worldPoint), hits);
  b2AABB box;
  box.lowerBound = {worldPoint.x - QUERY_MARGIN, worldPoint.y - QUERY_MARGIN};
  box.upperBound = {worldPoint.x + QUERY_MARGIN, worldPoint.y + QUERY_MARGIN};
  world_->QueryAABB(&query, box);
  std::sort(hits.begin(), hits.end(), [](const Collider2D* a, const Collider2D* b) {
    int oa = SortingOrderOf(*a);
    int ob = SortingOrderOf(*b);
    return oa != ob ? oa > ob : a->joinSerial_ > b->joinSerial_;
  });
}

bool Physics2D::DeliverTap(Vector2 screenPoint, const Camera& camera) {
  Vector3 world = camera.ScreenToWorldPoint(Vector3(screenPoint));
  Collider2D* hit = OverlapPoint(Vector2(world));
  if (hit == nullptr) return false;
  for (Transform* t = &hit->transform(); t != nullptr; t = t->parent()) {
    GameObject& object = t->gameObject();
    bool handled = false;
    for (int i = 0; i < object.componentCount(); ++i) {
      Component* c = object.GetComponentAt(i);
      auto* handler = dynamic_cast<IPointerClickHandler2D*>(c);
      if (handler == nullptr || !c->isActiveAndEnabled()) continue;
      handler->OnTapped();
      handled = true;
    }
    if (handled) break;
  }
  return true;
}

// ---- components joining and leaving ----

void Physics2D::Join(Rigidbody2D& body) {
  if (body.joined_) return;
  body.joined_ = true;
  body.transform().Watch(Transform::Watcher::Bodies);
  LiveBodies().push_back(&body);
  if (activeWorld != nullptr) activeWorld->CreateBody(body);
}

void Physics2D::Leave(Rigidbody2D& body) {
  if (!body.joined_) return;
  body.joined_ = false;
  std::erase(LiveBodies(), &body);
  if (activeWorld != nullptr && body.body_ != nullptr) activeWorld->DestroyBody(body);
}

void Physics2D::Join(Collider2D& collider) {
  if (collider.joined_) return;
  collider.joined_ = true;
  collider.transform().Watch(WatcherOf(collider));
  collider.joinSerial_ = ++joinCounter;
  LiveColliders().push_back(&collider);
  if (activeWorld != nullptr) activeWorld->BuildCollider(collider);
}

void Physics2D::Leave(Collider2D& collider) {
  if (!collider.joined_) return;
  collider.joined_ = false;
  std::erase(LiveColliders(), &collider);
  if (activeWorld != nullptr) activeWorld->DestroyCollider(collider);
}

// ---- Box2D objects ----

void Physics2D::CreateBody(Rigidbody2D& body) {
  Transform& t = body.transform();
  b2BodyDef def;
  def.type = ToB2(body.type_);
  def.position = {t.position().x, t.position().y};
  def.angle = t.rotation() * DEG_TO_RAD;
  def.linearVelocity = ToB2(body.velocity_);
  def.angularVelocity = body.angularVelocity_ * DEG_TO_RAD;
  def.gravityScale = body.gravityScale_;
  def.fixedRotation = body.freezeRotation_;
  def.linearDamping = body.drag_;
  def.angularDamping = body.angularDrag_;
  def.userData.pointer = reinterpret_cast<std::uintptr_t>(&body);
  body.body_ = world_->CreateBody(&def);
  stirred_ = true;
  body.syncedPosition_ = t.position();
  body.syncedRotation_ = t.rotation();
  body.syncedStamp_ = t.placementStamp();
  body.writtenBack_ = false;
  RebuildCollidersOf(body);
  ApplyMass(body);
}

void Physics2D::DestroyBody(Rigidbody2D& body) {
  std::vector<Collider2D*> orphans;
  for (Collider2D* collider : LiveColliders()) {
    if (collider->attached_ == &body) orphans.push_back(collider);
  }
  for (Collider2D* collider : orphans) {
    collider->attached_ = nullptr;  // no mass update on a body about to go
    DestroyCollider(*collider);
  }
  body.velocity_ = ToEngine(body.body_->GetLinearVelocity());
  body.angularVelocity_ = body.body_->GetAngularVelocity() / DEG_TO_RAD;
  world_->DestroyBody(body.body_);
  body.body_ = nullptr;
  stirred_ = true;
  // They belong to the next body up now, or stand on their own.
  for (Collider2D* collider : orphans) BuildCollider(*collider);
}

void Physics2D::RebuildCollidersOf(const Rigidbody2D& body) {
  for (Collider2D* collider : LiveColliders()) {
    if (collider->transform().IsChildOf(body.transform())) BuildCollider(*collider);
  }
}

void Physics2D::DestroyCollider(Collider2D& collider) {
  stirred_ = true;
  for (b2Fixture* fixture : collider.fixtures_) {
    if (fixture->GetBody() != collider.ownBody_) fixture->GetBody()->DestroyFixture(fixture);
  }
  collider.fixtures_.clear();
  if (collider.ownBody_ != nullptr) world_->DestroyBody(collider.ownBody_);
  collider.ownBody_ = nullptr;
  Rigidbody2D* was = collider.attached_;
  collider.attached_ = nullptr;
  if (was != nullptr) ApplyMass(*was);
}

void Physics2D::BuildCollider(Collider2D& collider) {
  DestroyCollider(collider);
  if (!collider.joined_) return;
  Transform& t = collider.transform();
  Vector3 scale = t.lossyScale();
  Vector2 position(t.position());
  float rotation = t.rotation();

  Rigidbody2D* owner = FindBodyFor(collider);
  b2Body* target = nullptr;
  Vector2 bodyPosition = position;
  float bodyRotation = rotation;
  if (owner != nullptr) {
    target = owner->body_;
    bodyPosition = Vector2(owner->transform().position());
    bodyRotation = owner->transform().rotation();
  } else {
    b2BodyDef def;
    def.type = b2_staticBody;
    def.position = ToB2(position);
    def.angle = rotation * DEG_TO_RAD;
    target = world_->CreateBody(&def);
    collider.ownBody_ = target;
  }

  collider.GetShapeParts({scale.x, scale.y}, shapeParts_);
  float relativeAngle = (rotation - bodyRotation) * DEG_TO_RAD;
  for (const ColliderShapePart& part : shapeParts_) {
    // Object frame -> world -> the body's frame.
    Vector2 world = position + Rotate(part.center, rotation);
    Vector2 local = Rotate(world - bodyPosition, -bodyRotation);
    b2FixtureDef fd;
    fd.density = 1;
    fd.friction = 0.4f;
    fd.isSensor = collider.isTrigger_;
    fd.userData.pointer = reinterpret_cast<std::uintptr_t>(&collider);
    b2PolygonShape box;
    b2CircleShape circle;
    if (part.kind == ColliderShapePart::Kind::Box) {
      box.SetAsBox(std::max(part.size.x / 2, MIN_HALF_EXTENT), std::max(part.size.y / 2, MIN_HALF_EXTENT), ToB2(local),
                   relativeAngle);
      fd.shape = &box;
    } else {
      circle.m_p = ToB2(local);
      circle.m_radius = std::max(part.size.x / 2, MIN_HALF_EXTENT);
      fd.shape = &circle;
    }
    collider.fixtures_.push_back(target->CreateFixture(&fd));
  }
  collider.attached_ = owner;
  collider.builtScale_ = scale;
  collider.builtLocalPosition_ = t.localPosition();
  collider.builtLocalRotation_ = t.localRotation();
  collider.syncedPosition_ = t.position();
  collider.syncedRotation_ = rotation;
  collider.syncedStamp_ = t.placementStamp();
  if (owner != nullptr) ApplyMass(*owner);
}

void Physics2D::ApplyMass(Rigidbody2D& body) {
  if (body.body_ == nullptr) return;
  stirred_ = true;
  body.body_->ResetMassData();
  if (body.type_ != RigidbodyType2D::Dynamic) return;
  // Box2D gives the shapes density 1; scale that to the mass asked for.
  b2MassData data;
  body.body_->GetMassData(&data);
  if (data.mass > 0) {
    data.I *= body.mass_ / data.mass;
  } else {
    data.I = 0;
    data.center.SetZero();
  }
  data.mass = body.mass_;
  body.body_->SetMassData(&data);
}

}  // namespace engine
