#include "primitives/DynamicPoolSO.h"

#include <fmt/format.h>

#include "engine/runtime/Log.h"
#include "engine/scene/GameObject.h"
#include "primitives/DynamicPoolItem.h"
#include "primitives/GameUtil.h"

namespace driftline {

void DynamicPoolSO::ResetState() {
  allPools_ = decltype(allPools_)();
  templateInstanceIDToPoolID_ = decltype(templateInstanceIDToPoolID_)();
}

DynamicPoolSO::Found DynamicPoolSO::FindOrMakePool(const engine::GameObject& templateObject, int countLimitation) {
  auto [entry, isNew] = templateInstanceIDToPoolID_.try_emplace(templateObject.GetInstanceID());
  if (isNew) entry->second = NewPoolId();
  const std::string& poolID = entry->second;

  auto pool = allPools_.find(poolID);
  if (pool == allPools_.end()) {
    pool = allPools_.emplace(poolID, std::make_unique<DynamicPoolType>(templateObject, countLimitation)).first;
  }
  return {pool->second.get(), &poolID};
}

engine::GameObject* DynamicPoolSO::GetObjectFromPool(const engine::GameObject& templateObject,
                                                     engine::Transform* parentTransform, int countLimitation) {
  auto [pool, poolID] = FindOrMakePool(templateObject, countLimitation);
  engine::GameObject* obj = pool->GetFromPool(parentTransform);
  auto* item = obj->GetComponent<DynamicPoolItem>();
  if (item == nullptr) {
    obj->AddComponent<DynamicPoolItem>()->Init(*poolID);
  } else if (item->PoolId() != *poolID) {
    item->Init(*poolID);  // a copy of a pooled object carries its template's marker
  }
  return obj;
}

int DynamicPoolSO::FillPool(const engine::GameObject& templateObject, engine::Transform* parentTransform,
                            int countLimitation, int count) {
  auto [pool, poolID] = FindOrMakePool(templateObject, countLimitation);
  std::vector<engine::GameObject*> made = pool->MakeSpares(parentTransform, count);
  // Marked now: marking on the first hand-out would add a component in play.
  for (engine::GameObject* obj : made) {
    auto* item = obj->GetComponent<DynamicPoolItem>();
    if (item == nullptr) item = obj->AddComponent<DynamicPoolItem>();
    item->Init(*poolID);
  }
  return static_cast<int>(made.size());
}

void DynamicPoolSO::ReturnObjectToPool(engine::GameObject* obj) {
  if (obj == nullptr) return;
  auto* item = obj->GetComponent<DynamicPoolItem>();
  if (item == nullptr) {
    engine::Log::Error(fmt::format("Not pool object, unable to return to pool: {0}", obj->name()));
    return;
  }
  auto pool = allPools_.find(item->PoolId());
  if (pool == allPools_.end()) return;
  if (!pool->second->ReturnObjectToPool(*obj)) {
    engine::Log::Warning(fmt::format("Pooled object is already idle, not returned again: {0}", obj->name()));
  }
}

void DynamicPoolSO::ReturnAllObjectsToPool(const engine::GameObject& templateObject) {
  if (DynamicPoolType* pool = PoolOf(templateObject)) pool->ReturnAllObjectsToPool();
}

const DynamicPoolType* DynamicPoolSO::FindPool(const engine::GameObject& templateObject) const {
  return PoolOf(templateObject);
}

DynamicPoolType* DynamicPoolSO::PoolOf(const engine::GameObject& templateObject) const {
  auto id = templateInstanceIDToPoolID_.find(templateObject.GetInstanceID());
  if (id == templateInstanceIDToPoolID_.end()) return nullptr;
  auto pool = allPools_.find(id->second);
  return pool == allPools_.end() ? nullptr : pool->second.get();
}

// Two templates must never share a pool, however unlikely a repeated id is.
std::string DynamicPoolSO::NewPoolId() {
  std::string id = GameUtil::RandomString(POOL_ID_LENGTH, random);
  while (allPools_.contains(id)) id = GameUtil::RandomString(POOL_ID_LENGTH, random);
  return id;
}

int DynamicPoolSO::IndexOf(const engine::GameObject& source, const engine::Component& component) {
  for (int i = 0; i < source.componentCount(); ++i) {
    if (source.GetComponentAt(i) == &component) return i;
  }
  return 0;
}

}  // namespace driftline
