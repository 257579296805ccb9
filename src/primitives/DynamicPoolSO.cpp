/*
 * Keeps one pool per template object and routes objects between callers and those pools. A request
 * turns the template's instance id into its pool, lets the pool choose or make an object, and
 * marks that object with the pool; a return reads the marker to find the way back. allPools_ owns
 * the pools, while templatePools_ and the markers hold plain pointers to them, so both maps are
 * filled and cleared together. The generation number decides whether a marker's pointer may still
 * be followed.
 */
#include "primitives/DynamicPoolSO.h"

#include <fmt/format.h>

#include <typeinfo>

#include "engine/runtime/Log.h"
#include "engine/scene/GameObject.h"
#include "primitives/DynamicPoolItem.h"
#include "primitives/GameUtil.h"

namespace driftline {

namespace {

// Counts from 1 across all registries, so none of them gets 0, the generation of a marker that was
// never initialised.
std::uint64_t NextGeneration() {
  static std::uint64_t last = 0;
  return ++last;
}

}  // namespace

DynamicPoolSO::DynamicPoolSO() : generation_(NextGeneration()) {}

void DynamicPoolSO::ResetState() {
  allPools_ = decltype(allPools_)();
  templatePools_ = decltype(templatePools_)();
  // Markers made before the reset still point to pools that are now destroyed. Under a new number
  // their PoolOf answers nullptr, so those pointers are not followed.
  generation_ = NextGeneration();
}

DynamicPoolSO::Found DynamicPoolSO::FindOrMakePool(const engine::GameObject& templateObject, int countLimitation) {
  auto [entry, isNew] = templatePools_.try_emplace(templateObject.GetInstanceID());
  TemplatePool& known = entry->second;
  if (isNew) {
    known.poolID = NewPoolId();
    // The pool sits behind a unique_ptr, so the plain pointer kept in known stays good when the
    // map rehashes.
    known.pool = allPools_.emplace(known.poolID, std::make_unique<DynamicPoolType>(templateObject, countLimitation))
                     .first->second.get();
  }
  // The id is passed by address into the map's own entry, which stays put as other templates are
  // added and is gone after ResetState.
  return {known.pool, &known.poolID};
}

// The marker is added after every other component and an object has one at most, so it is
// looked for from the back.
DynamicPoolItem* DynamicPoolSO::MarkerOf(const engine::GameObject& obj) {
  for (int i = obj.componentCount() - 1; i >= 0; --i) {
    engine::Component* c = obj.GetComponentAt(i);
    if (typeid(*c) == typeid(DynamicPoolItem)) return static_cast<DynamicPoolItem*>(c);
  }
  return nullptr;
}

engine::GameObject* DynamicPoolSO::GetObjectFromPool(const engine::GameObject& templateObject,
                                                     engine::Transform* parentTransform, int countLimitation) {
  auto [pool, poolID] = FindOrMakePool(templateObject, countLimitation);
  engine::GameObject* obj = pool->GetFromPool(parentTransform);
  DynamicPoolItem* item = MarkerOf(*obj);
  if (item == nullptr) {
    obj->AddComponent<DynamicPoolItem>()->Init(*poolID, pool, generation_);
  } else if (item->PoolOf(generation_) != pool) {
    item->Init(*poolID, pool, generation_);  // a copy of a pooled object carries its template's marker
  }
  return obj;
}

int DynamicPoolSO::FillPool(const engine::GameObject& templateObject, engine::Transform* parentTransform,
                            int countLimitation, int count) {
  auto [pool, poolID] = FindOrMakePool(templateObject, countLimitation);
  std::vector<engine::GameObject*> made = pool->MakeSpares(parentTransform, count);
  // Marked now: marking on the first hand-out would add a component in play.
  for (engine::GameObject* obj : made) {
    DynamicPoolItem* item = MarkerOf(*obj);
    if (item == nullptr) item = obj->AddComponent<DynamicPoolItem>();
    // Init runs even on a marker the copy brought along, since a template that is itself pooled
    // passes on the marker of its own pool.
    item->Init(*poolID, pool, generation_);
  }
  return static_cast<int>(made.size());
}

void DynamicPoolSO::ReturnObjectToPool(engine::GameObject* obj) {
  if (obj == nullptr) return;
  DynamicPoolItem* item = MarkerOf(*obj);
  if (item == nullptr) {
    engine::Log::Error(fmt::format("Not pool object, unable to return to pool: {0}", obj->name()));
    return;
  }
  DynamicPoolType* pool = item->PoolOf(generation_);
  if (pool == nullptr) {
    auto byID = allPools_.find(item->PoolId());
    if (byID == allPools_.end()) return;
    pool = byID->second.get();
  }
  if (!pool->ReturnObjectToPool(*obj)) {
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
  auto known = templatePools_.find(templateObject.GetInstanceID());
  return known == templatePools_.end() ? nullptr : known->second.pool;
}

// Two templates must never share a pool, however unlikely a repeated id is.
std::string DynamicPoolSO::NewPoolId() {
  std::string id = GameUtil::RandomString(POOL_ID_LENGTH, random);
  while (allPools_.contains(id)) id = GameUtil::RandomString(POOL_ID_LENGTH, random);
  return id;
}

int DynamicPoolSO::IndexOf(const engine::GameObject& source, const engine::Component& component) {
  // Compared by address, not by type, so that two components of the same type on one template are
  // told apart.
  for (int i = 0; i < source.componentCount(); ++i) {
    if (source.GetComponentAt(i) == &component) return i;
  }
  return 0;
}

}  // namespace driftline
