#pragma once
#include <concepts>
#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>
#include <unordered_map>

#include "engine/runtime/RandomStream.h"
#include "engine/scene/Component.h"
#include "primitives/DynamicPoolType.h"

namespace engine {
class GameObject;
}

namespace driftline {

class DynamicPoolItem;

// The registry of every object pool of the run, one pool per template object. Objects come
// out of GetObjectFromPool and go back through ReturnObjectToPool; they are never destroyed.
// Pools are keyed by the template's scene object, so two components of one template reach
// the same pool. A pool's limit is the one passed by the request that created it.
class DynamicPoolSO {
 public:
  static constexpr int POOL_ID_LENGTH = 16;

  DynamicPoolSO();
  DynamicPoolSO(const DynamicPoolSO&) = delete;
  DynamicPoolSO& operator=(const DynamicPoolSO&) = delete;

  // The pool ids' own generator: making a pool, at load or in play, never shifts the game's
  // sequence. A reset goes on drawing from it, so ids made before a reset are not met again.
  engine::RandomStream random;

  // Forgets every pool; objects already made stay where they are.
  void ResetState();

  // An object made from the template (see DynamicPoolType::GetFromPool), marked with a
  // DynamicPoolItem the first time it is handed out.
  engine::GameObject* GetObjectFromPool(const engine::GameObject& templateObject, engine::Transform* parentTransform,
                                        int countLimitation);
  // The same, answering with the copy's counterpart of the template component.
  template <std::derived_from<engine::Component> T>
  T* GetObjectFromPool(const T& templateComponent, engine::Transform* parentTransform, int countLimitation) {
    const engine::GameObject& source = templateComponent.gameObject();
    int index = IndexOf(source, templateComponent);
    engine::GameObject* obj = GetObjectFromPool(source, parentTransform, countLimitation);
    engine::Component* copy = obj->GetComponentAt(index);
    // A copy's component in the template's place is of the template's own type: a cast that
    // walks the class chain is needed only when it is not.
    if (copy != nullptr && typeid(*copy) == typeid(templateComponent)) return static_cast<T*>(copy);
    return dynamic_cast<T*>(copy);
  }

  // Makes the template's pool now (with this limit, unless it exists) and copies enough to
  // hold count objects, at most the limit: requests in play then make none, and hand the
  // copies out as they would new ones (see DynamicPoolType::MakeSpares). Returns how many
  // copies were made.
  int FillPool(const engine::GameObject& templateObject, engine::Transform* parentTransform, int countLimitation,
               int count);
  int FillPool(const engine::Component& templateComponent, engine::Transform* parentTransform, int countLimitation,
               int count) {
    return FillPool(templateComponent.gameObject(), parentTransform, countLimitation, count);
  }

  // Gives one object back to its pool. An object without pool marker is logged as an error
  // and left untouched; one whose pool is unknown (made before a reset) is left alone; one
  // that is already idle is logged as a warning and not queued again. nullptr is ignored.
  void ReturnObjectToPool(engine::GameObject* obj);
  void ReturnObjectToPool(engine::Component* obj) { ReturnObjectToPool(obj ? &obj->gameObject() : nullptr); }

  // Gives back every object in use of the template's pool; nothing when it was never pooled.
  void ReturnAllObjectsToPool(const engine::GameObject& templateObject);
  void ReturnAllObjectsToPool(const engine::Component& templateComponent) {
    ReturnAllObjectsToPool(templateComponent.gameObject());
  }

  // The template's pool, nullptr when it has none.
  const DynamicPoolType* FindPool(const engine::GameObject& templateObject) const;
  int PoolCount() const { return static_cast<int>(allPools_.size()); }

 private:
  static int IndexOf(const engine::GameObject& source, const engine::Component& component);
  DynamicPoolType* PoolOf(const engine::GameObject& templateObject) const;
  struct Found {
    DynamicPoolType* pool;
    const std::string* poolID;
  };
  Found FindOrMakePool(const engine::GameObject& templateObject, int countLimitation);
  std::string NewPoolId();
  static DynamicPoolItem* MarkerOf(const engine::GameObject& obj);

  // A template's pool id with the pool it names, found by the template's instance id alone.
  struct TemplatePool {
    std::string poolID;
    DynamicPoolType* pool = nullptr;
  };
  std::unordered_map<std::string, std::unique_ptr<DynamicPoolType>> allPools_;
  std::unordered_map<std::int32_t, TemplatePool> templatePools_;
  // Unique to this registry between two resets: the pools a marker of it points to are alive.
  std::uint64_t generation_ = 0;
};

}  // namespace driftline
