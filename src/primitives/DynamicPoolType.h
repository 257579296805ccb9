#pragma once
#include <cstddef>
#include <vector>

#include "engine/scene/Vector.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace driftline {

// One pool: copies of one template object, handed out and given back, never destroyed.
// Idle objects wait in a first-in-first-out queue, switched off at PARKING_POSITION; objects in
// use are listed oldest first. At most countLimitation copies are made: past that, a request
// takes over the oldest object in use.
class DynamicPoolType {
 public:
  static constexpr engine::Vector3 PARKING_POSITION{9999, 9999, 0};

  // The limit is at least 1.
  DynamicPoolType(const engine::GameObject& templateObject, int countLimitation);
  DynamicPoolType(const DynamicPoolType&) = delete;
  DynamicPoolType& operator=(const DynamicPoolType&) = delete;

  // An idle object attached to the parent (keeping its world placement), else a new copy of
  // the template under the parent (placed relative to it as the template is), else the oldest
  // object in use. It ends up last in the in-use list, at PARKING_POSITION and switched on;
  // the caller places it.
  engine::GameObject* GetFromPool(engine::Transform* parentTransform);
  // Copies made ahead of need, so that play makes none: until the pool holds count objects
  // (never more than its limit), a copy is made under the parent, switched off and parked. A
  // request that would make a new copy hands out a spare instead, the way a new copy comes:
  // last child of the parent, placed as the template is, woken and enabled then. Returns the
  // copies made.
  std::vector<engine::GameObject*> MakeSpares(engine::Transform* parentTransform, int count);
  // Takes the object out of use, queues it idle, parks it and switches it off. An object that
  // is already idle is left alone (returns false), so it can never be handed out twice.
  bool ReturnObjectToPool(engine::GameObject& obj);
  // Returns every object in use, the newest first, so it is handed out first again.
  void ReturnAllObjectsToPool();

  const engine::GameObject& TemplateObject() const { return *templateObject_; }
  int CountLimitation() const { return countLimitation_; }
  const std::vector<engine::GameObject*>& InUsePool() const { return inUsePool_; }
  // Idle objects from the head of the queue (next handed out) to its tail.
  std::vector<engine::GameObject*> IdleObjects() const;
  int IdleCount() const { return static_cast<int>(idleCount_); }
  int SpareCount() const { return static_cast<int>(spares_.size()); }
  // Every object the pool has made: idle, in use and spare.
  int ObjectCount() const { return static_cast<int>(idleCount_ + inUsePool_.size() + spares_.size()); }
  bool IsIdle(const engine::GameObject& obj) const;

 private:
  // The idle queue is a ring over a vector: steady hand-out and return traffic never allocates.
  void PushIdle(engine::GameObject* obj);
  engine::GameObject* PopIdle();
  void GrowIdle(std::size_t size);
  engine::GameObject* TakeSpare(engine::Transform* parentTransform);
  engine::GameObject*& IdleAt(std::size_t offset) { return idlePool_[(idleHead_ + offset) % idlePool_.size()]; }
  engine::GameObject* IdleAt(std::size_t offset) const { return idlePool_[(idleHead_ + offset) % idlePool_.size()]; }

  const engine::GameObject* templateObject_;
  std::vector<engine::GameObject*> idlePool_;
  std::size_t idleHead_ = 0;
  std::size_t idleCount_ = 0;
  std::vector<engine::GameObject*> inUsePool_;
  std::vector<engine::GameObject*> spares_;  // never handed out yet
  int countLimitation_;
};

}  // namespace driftline
