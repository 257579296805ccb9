/*
 * Places scene objects by chaining local position, rotation and scale up through their parents,
 * and edits the child lists that hold sibling order. World values are not stored: the getters walk
 * to the root, and the world setters convert into the parent's space first. The setters end in
 * Placed, which raises the count behind the placement stamps and, for watched transforms, the
 * shared counters. Reparenting and sibling moves also notify the scene.
 */
#include "engine/scene/Transform.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/runtime/Log.h"
#include "engine/runtime/SteadySine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {

// Turns x and y about z and passes z through: (1, 0) by 90 degrees gives about (0, 1).
Vector3 Rotate(Vector3 v, float degrees) {
  if (degrees == 0) return v;  // the common case stays exact
  double r = degrees * std::numbers::pi / 180.0;
  double c = SteadyCosine(r);
  double s = SteadySine(r);
  return {static_cast<float>(c * v.x - s * v.y), static_cast<float>(s * v.x + c * v.y), v.z};
}

// A zero scale flattens its axis for good, so the inverse yields 0 there instead of infinity or
// NaN.
float SafeDivide(float a, float b) { return b == 0 ? 0 : a / b; }

// Most transforms keep the unit scale, by which dividing is exact: it is skipped there.
bool IsUnit(Vector3 scale) { return scale.x == 1 && scale.y == 1 && scale.z == 1; }

Vector3 Unscale(Vector3 v, Vector3 scale) {
  if (IsUnit(scale)) return v;
  return {SafeDivide(v.x, scale.x), SafeDivide(v.y, scale.y), SafeDivide(v.z, scale.z)};
}

}  // namespace

// The owner's scene_ must already be set. The version pointer is never reseated, which works
// because SetParent refuses a parent from another scene.
Transform::Transform(GameObject& owner) : gameObject_(&owner), treeVersion_(&owner.scene_->structureVersion_) {}

std::vector<Transform*>& Transform::Siblings() const {
  return parent_ != nullptr ? parent_->children_ : gameObject_->scene_->roots_;
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_ != nullptr) t = t->parent_;
  return *t;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t != nullptr; t = t->parent_) {
    if (t == &ancestor) return true;
  }
  return false;
}

bool Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_) return true;
  if (newParent != nullptr && (newParent->IsChildOf(*this) || newParent->gameObject_->scene_ != gameObject_->scene_)) {
    Log::Warning("Cannot parent '" + gameObject_->name() + "' under '" + newParent->gameObject_->name() +
                 "': it is its own descendant or in another scene");
    return false;
  }
  // World values are read while the old ancestors are still linked; once parent_ changes they
  // would come from the new chain.
  Vector3 worldPosition = position();
  float worldRotation = rotation();
  Vector3 worldScale = lossyScale();
  // Without worldPositionStays nothing below calls Placed, so the move itself has to be counted
  // here.
  if (watchedBy_ != 0) CountWatched();

  std::vector<Transform*>& oldSiblings = Siblings();
  oldSiblings.erase(std::remove(oldSiblings.begin(), oldSiblings.end(), this), oldSiblings.end());
  parent_ = newParent;
  Siblings().push_back(this);
  gameObject_->scene_->HierarchyChanged();

  if (worldPositionStays) {
    SetPosition(worldPosition);
    SetRotation(worldRotation);
    // A world scale of 2 under a parent of lossy scale 4 is stored as 0.5.
    localScale_ = parent_ != nullptr ? Unscale(worldScale, parent_->lossyScale()) : worldScale;
    Placed();
  }
  MarkWatched(watchedBy_);  // its new ancestors place it now
  // This comes last because activation callbacks may run, and they then see the finished
  // placement.
  if (!gameObject_->dead_) gameObject_->scene_->RefreshActive(*gameObject_);
  return true;
}

void Transform::Watch(Watcher watcher) { MarkWatched(static_cast<std::uint8_t>(1 << static_cast<int>(watcher))); }

// A watched transform's ancestors are all watched by the same watchers: the walk stops at
// the first one that is.
void Transform::MarkWatched(std::uint8_t watchers) {
  watchedBy_ |= watchers;
  // With no bits to add the condition fails at once, so reparenting an unwatched transform costs
  // no walk.
  for (Transform* t = parent_; t != nullptr && (t->watchedBy_ & watchers) != watchers; t = t->parent_) {
    t->watchedBy_ |= watchers;
  }
}

void Transform::Unwatch() {
  for (Transform* t = this; t != nullptr; t = t->parent_) t->watchedBy_ = 0;
}

// Marked transforms may have unmarked ancestors after a reparenting, so the walk goes on to
// the root.
void Transform::WatchSiblingOrder() {
  for (Transform* t = this; t != nullptr; t = t->parent_) t->orderWatched_ = true;
}

void Transform::CountWatched() const {
  for (int w = 0; w < 2; ++w) {
    if ((watchedBy_ & (1 << w)) != 0) watchedChanges_[w].fetch_add(1, std::memory_order_relaxed);
  }
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[static_cast<std::size_t>(index)];
}

Transform* Transform::Find(std::string_view childName) const {
  for (Transform* child : children_) {
    if (child->gameObject_->name() == childName) return child;
  }
  return nullptr;
}

int Transform::GetSiblingIndex() const {
  const std::vector<Transform*>& siblings = Siblings();
  auto it = std::find(siblings.begin(), siblings.end(), this);
  return it == siblings.end() ? 0 : static_cast<int>(it - siblings.begin());
}

void Transform::SetSiblingIndex(int index) {
  std::vector<Transform*>& siblings = Siblings();
  auto it = std::find(siblings.begin(), siblings.end(), this);
  if (it == siblings.end()) return;
  int last = static_cast<int>(siblings.size()) - 1;
  index = std::clamp(index, 0, last);
  auto from = it - siblings.begin();
  if (from == index) return;
  gameObject_->scene_->SiblingOrderChanged(orderWatched_);
  auto target = siblings.begin() + index;
  // rotate keeps the order of the others
  if (index < from) {
    std::rotate(target, it, it + 1);
  } else {
    // Moving B to index 3 in A B C D gives A C D B; the range is half open, hence target + 1.
    std::rotate(it, it + 1, target + 1);
  }
}

void Transform::SetAsLastSibling() { SetSiblingIndex(static_cast<int>(Siblings().size()) - 1); }

// Each level scales, then turns, then shifts, from this transform up to the root. With scale 2,
// rotation 90 and position (5, 0), the point (1, 0) becomes (2, 0), (0, 2), then (5, 2).
Vector3 Transform::TransformPoint(Vector3 localPoint) const {
  Vector3 p = localPoint;
  for (const Transform* t = this; t != nullptr; t = t->parent_) {
    p = t->localPosition_ + Rotate(Vector3::Scale(t->localScale_, p), t->localRotation_);
  }
  return p;
}

// Recursion undoes the root first and this transform last, each level in the reverse order of
// TransformPoint: shift, turn, scale. Its example point (5, 2) comes back as (1, 0).
Vector3 Transform::InverseTransformPoint(Vector3 worldPoint) const {
  Vector3 p = parent_ != nullptr ? parent_->InverseTransformPoint(worldPoint) : worldPoint;
  return Unscale(Rotate(p - localPosition_, -localRotation_), localScale_);
}

Vector3 Transform::position() const {
  return parent_ != nullptr ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(Vector3 worldPosition) {
  localPosition_ = parent_ != nullptr ? parent_->InverseTransformPoint(worldPosition) : worldPosition;
  Placed();
}

Vector3 Transform::lossyScale() const {
  Vector3 s = localScale_;
  for (const Transform* t = parent_; t != nullptr; t = t->parent_) s = Vector3::Scale(s, t->localScale_);
  return s;
}

// The sum is not wrapped: 350 under a parent at 20 reads 370.
float Transform::rotation() const {
  float r = 0;
  for (const Transform* t = this; t != nullptr; t = t->parent_) r += t->localRotation_;
  return r;
}

void Transform::SetRotation(float worldDegrees) {
  localRotation_ = worldDegrees - (parent_ != nullptr ? parent_->rotation() : 0.0f);
  Placed();
}

}  // namespace engine
