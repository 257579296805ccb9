/*
 * Moves the copies of one template between three lists: spares not yet handed out, objects in use,
 * and idle objects. A request takes the longest idle object first, then a spare or a new copy
 * while the in-use list is below the limit, and at last the oldest object in use. A return moves
 * the object to the tail of the idle queue. That queue is a ring described by idleHead_ and
 * idleCount_, so its buffer may be larger than its content.
 */
#include "primitives/DynamicPoolType.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace driftline {

DynamicPoolType::DynamicPoolType(const engine::GameObject& templateObject, int countLimitation)
    : templateObject_(&templateObject), countLimitation_(countLimitation > 1 ? countLimitation : 1) {}

engine::GameObject* DynamicPoolType::GetFromPool(engine::Transform* parentTransform) {
  engine::GameObject* obj = nullptr;
  if (idleCount_ > 0) {
    obj = PopIdle();
    obj->transform().SetParent(parentTransform, true);
  } else if (static_cast<int>(inUsePool_.size()) < countLimitation_) {
    obj = spares_.empty() ? templateObject_->scene().Instantiate(*templateObject_, parentTransform)
                          : TakeSpare(parentTransform);
  } else {
    // With a limit of 2 and A, B in use, a third request takes A and leaves the list as B, A.
    obj = inUsePool_.front();
    inUsePool_.erase(inUsePool_.begin());
  }
  inUsePool_.push_back(obj);
  obj->transform().SetPosition(PARKING_POSITION);
  obj->SetActive(true);
  return obj;
}

std::vector<engine::GameObject*> DynamicPoolType::MakeSpares(engine::Transform* parentTransform, int count) {
  std::vector<engine::GameObject*> made;
  // With a limit of 5, a count of 8 and 2 objects already made, 3 are wanted; repeating the call
  // then makes none.
  const int wanted = std::min(count, countLimitation_) - ObjectCount();
  if (wanted <= 0) return made;
  engine::Scene& scene = templateObject_->scene();
  // Copied under a switched-off holder: nothing of a spare wakes before it is handed out.
  engine::GameObject* holder = scene.CreateGameObject("PoolSpares");
  holder->SetActive(false);
  made.reserve(static_cast<std::size_t>(wanted));
  spares_.reserve(spares_.size() + static_cast<std::size_t>(wanted));
  // The lists hold every object now, so that play never grows them.
  const auto all = static_cast<std::size_t>(ObjectCount() + wanted);
  inUsePool_.reserve(all);
  GrowIdle(all);
  for (int i = 0; i < wanted; ++i) {
    engine::GameObject* copy = scene.Instantiate(*templateObject_, &holder->transform());
    // Switched off while still under the holder, or the move to an active parent on the next line
    // would wake it.
    copy->SetActive(false);
    copy->transform().SetParent(parentTransform, false);
    copy->transform().SetPosition(PARKING_POSITION);
    spares_.push_back(copy);
    made.push_back(copy);
  }
  // Every copy has left the holder by now, so none is destroyed with it.
  scene.Destroy(holder);
  return made;
}

engine::GameObject* DynamicPoolType::TakeSpare(engine::Transform* parentTransform) {
  engine::GameObject* obj = spares_.back();
  spares_.pop_back();
  engine::Transform& t = obj->transform();
  t.SetParent(parentTransform, false);
  t.SetAsLastSibling();
  t.SetLocalPosition(templateObject_->transform().localPosition());
  // A new copy lands on when its template is on, and wakes there.
  if (templateObject_->activeSelf()) obj->SetActive(true);
  return obj;
}

bool DynamicPoolType::ReturnObjectToPool(engine::GameObject& obj) {
  auto inUse = std::find(inUsePool_.begin(), inUsePool_.end(), &obj);
  // The idle queue is searched only when the object is not in use, which spares an ordinary return
  // that scan.
  if (inUse == inUsePool_.end() && IsIdle(obj)) return false;
  if (inUse != inUsePool_.end()) inUsePool_.erase(inUse);
  PushIdle(&obj);
  obj.transform().SetPosition(PARKING_POSITION);
  // Switched off last: a component that reacts by calling the pool again finds both lists up to
  // date.
  obj.SetActive(false);
  return true;
}

void DynamicPoolType::ReturnAllObjectsToPool() {
  for (int i = static_cast<int>(inUsePool_.size()) - 1; i >= 0; --i) {
    // Switching one object off can lead to others being returned too, which shortens the list
    // under the loop.
    if (i >= static_cast<int>(inUsePool_.size())) continue;
    ReturnObjectToPool(*inUsePool_[static_cast<std::size_t>(i)]);
  }
}

std::vector<engine::GameObject*> DynamicPoolType::IdleObjects() const {
  std::vector<engine::GameObject*> idle;
  idle.reserve(idleCount_);
  for (std::size_t i = 0; i < idleCount_; ++i) idle.push_back(IdleAt(i));
  return idle;
}

bool DynamicPoolType::IsIdle(const engine::GameObject& obj) const {
  for (std::size_t i = 0; i < idleCount_; ++i) {
    if (IdleAt(i) == &obj) return true;
  }
  return false;
}

void DynamicPoolType::PushIdle(engine::GameObject* obj) {
  // Must come before IdleAt, which divides by the buffer size. The buffer starts at 8 places and
  // then doubles.
  if (idleCount_ == idlePool_.size()) GrowIdle(std::max<std::size_t>(8, idlePool_.size() * 2));
  IdleAt(idleCount_) = obj;
  ++idleCount_;
}

// Unrolls the ring into a buffer of at least this size, head first.
void DynamicPoolType::GrowIdle(std::size_t size) {
  if (size <= idlePool_.size()) return;
  // Read through the old head before the buffer is replaced; afterwards the first idle object is
  // at index 0.
  std::vector<engine::GameObject*> grown = IdleObjects();
  grown.resize(size, nullptr);
  idlePool_ = std::move(grown);
  idleHead_ = 0;
}

engine::GameObject* DynamicPoolType::PopIdle() {
  engine::GameObject* obj = IdleAt(0);
  // Wraps at the end of the buffer: with 8 places, head 7 moves to 0.
  idleHead_ = (idleHead_ + 1) % idlePool_.size();
  --idleCount_;
  return obj;
}

}  // namespace driftline
