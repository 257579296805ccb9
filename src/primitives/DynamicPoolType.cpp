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
    obj = templateObject_->scene().Instantiate(*templateObject_, parentTransform);
  } else {
    obj = inUsePool_.front();
    inUsePool_.erase(inUsePool_.begin());
  }
  inUsePool_.push_back(obj);
  obj->transform().SetPosition(PARKING_POSITION);
  obj->SetActive(true);
  return obj;
}

bool DynamicPoolType::ReturnObjectToPool(engine::GameObject& obj) {
  auto inUse = std::find(inUsePool_.begin(), inUsePool_.end(), &obj);
  if (inUse == inUsePool_.end() && IsIdle(obj)) return false;
  if (inUse != inUsePool_.end()) inUsePool_.erase(inUse);
  PushIdle(&obj);
  obj.transform().SetPosition(PARKING_POSITION);
  obj.SetActive(false);
  return true;
}

void DynamicPoolType::ReturnAllObjectsToPool() {
  for (int i = static_cast<int>(inUsePool_.size()) - 1; i >= 0; --i) {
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
  if (idleCount_ == idlePool_.size()) {
    // Unroll the ring into a larger buffer, head first.
    std::vector<engine::GameObject*> grown = IdleObjects();
    grown.resize(std::max<std::size_t>(8, idlePool_.size() * 2), nullptr);
    idlePool_ = std::move(grown);
    idleHead_ = 0;
  }
  IdleAt(idleCount_) = obj;
  ++idleCount_;
}

engine::GameObject* DynamicPoolType::PopIdle() {
  engine::GameObject* obj = IdleAt(0);
  idleHead_ = (idleHead_ + 1) % idlePool_.size();
  --idleCount_;
  return obj;
}

}  // namespace driftline
