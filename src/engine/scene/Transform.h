#pragma once
#include <atomic>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/scene/Vector.h"

namespace engine {

class GameObject;

// Placement of an object and its place in the tree. Every object has exactly one.
// World placement composes parent-first: world = parent.position + parentRotation *
// (parent.lossyScale ⊙ localPosition). Rotation is about z only (a 2D engine), in degrees.
// Children are kept in sibling order; that order is the drawing and layout order.
// Top-level objects are siblings of each other in the scene's root list.
class Transform {
 public:
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return *gameObject_; }
  Transform* parent() const { return parent_; }
  Transform& root();

  // Reparents (nullptr = top level, appended last). With worldPositionStays the world
  // position, rotation and scale are kept; otherwise the local ones are. Refused (returns
  // false, nothing changes) when the new parent is this transform, one of its descendants,
  // or belongs to another scene. Runs the activation callbacks if the move changes
  // whether the subtree is active in the hierarchy.
  bool SetParent(Transform* newParent, bool worldPositionStays = true);
  bool IsChildOf(const Transform& ancestor) const;  // true for itself too

  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;  // nullptr when out of range
  Transform* Find(std::string_view childName) const;  // direct child by name, else nullptr
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);  // clamped to [0, siblings - 1]
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();

  Vector3 localPosition() const { return localPosition_; }
  void SetLocalPosition(Vector3 value) {
    localPosition_ = value;
    Placed();
  }
  Vector3 position() const;
  void SetPosition(Vector3 worldPosition);
  void Translate(Vector3 worldDelta) { SetPosition(position() + worldDelta); }

  Vector3 localScale() const { return localScale_; }
  void SetLocalScale(Vector3 value) {
    localScale_ = value;
    Placed();
  }
  Vector3 lossyScale() const;  // world scale, ignoring rotation's shear

  float localRotation() const { return localRotation_; }  // degrees about z
  void SetLocalRotation(float degrees) {
    localRotation_ = degrees;
    Placed();
  }
  float rotation() const;  // world degrees about z
  void SetRotation(float worldDegrees);

  Vector3 TransformPoint(Vector3 localPoint) const;  // local space -> world
  Vector3 InverseTransformPoint(Vector3 worldPoint) const;  // world -> local space

  // Equal stamps mean the same world position, rotation and scale: it changes with every
  // setter of this transform or an ancestor and with every change to the tree. Far cheaper
  // than the placement itself, so that a caller can tell what moved since it last looked.
  struct PlacementStamp {
    std::uint64_t tree = 0;
    std::uint64_t sets = 0;
    bool operator==(const PlacementStamp&) const = default;
  };
  // Who watches a transform: physics follows bodies and solid colliders apart from
  // triggers, which only its queries read.
  enum class Watcher : std::uint8_t { Bodies, Triggers };
  // Counts the placement changes, in every scene, of the transforms a watcher watches (its
  // objects' and their ancestors'). While it holds, none of them has moved, turned, been
  // scaled or changed parents.
  static std::uint64_t watchedChanges(Watcher watcher) {
    return watchedChanges_[static_cast<int>(watcher)].load(std::memory_order_relaxed);
  }
  // This transform and its ancestors count towards the watcher's changes from now on.
  void Watch(Watcher watcher);
  // This transform and its ancestors are watched by nobody until watched again.
  void Unwatch();
  // From now on a move of this transform or one of its ancestors among its siblings changes
  // the scene's watchedOrderVersion. It stays marked: a stale mark only costs a cache refill.
  void WatchSiblingOrder();

  PlacementStamp placementStamp() const {
    // The sum over the chain grows whenever one of its counts does; a new chain (a
    // reparenting anywhere) shows in the tree's version instead.
    PlacementStamp stamp{*treeVersion_, 0};
    for (const Transform* t = this; t != nullptr; t = t->parent_) stamp.sets += t->sets_;
    return stamp;
  }

 private:
  friend class GameObject;
  friend class Scene;

  explicit Transform(GameObject& owner);
  std::vector<Transform*>& Siblings() const;

  GameObject* gameObject_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vector3 localPosition_;
  Vector3 localScale_ = Vector3::one();
  float localRotation_ = 0;
  void Placed() {
    ++sets_;
    if (watchedBy_ != 0) CountWatched();
  }
  void CountWatched() const;
  void MarkWatched(std::uint8_t watchers);  // bits of Watcher, on this and its ancestors

  std::uint64_t sets_ = 0;  // counts the setters' calls; only ever grows
  std::uint8_t watchedBy_ = 0;  // a bit per Watcher
  bool orderWatched_ = false;
  static inline std::atomic<std::uint64_t> watchedChanges_[2];
  const std::uint64_t* treeVersion_;  // the scene's structure version: sibling order places nothing
};

}  // namespace engine
