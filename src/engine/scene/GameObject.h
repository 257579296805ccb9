#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

namespace engine {

class Scene;

// A scene object: a name, an active flag, a Transform and an ordered list of components.
// Objects are made and owned by a Scene (Scene::CreateGameObject, Scene::Instantiate) and
// go away through Scene::Destroy at the end of the frame. Pointers to an object or its
// components stay valid until then.
class GameObject {
 public:
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  ~GameObject();

  const std::string& name() const { return name_; }
  void SetName(std::string value);
  // Unique among all objects and components made in this process, never reused.
  std::int32_t GetInstanceID() const { return instanceId_; }
  Scene& scene() const { return *scene_; }

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  // Switching off runs OnDisable on the live components of the subtree (depth first,
  // sibling order, component order) and ends the subtree's routines; switching on runs
  // Awake (first time) and OnEnable in the same order.
  void SetActive(bool value);
  bool isBeingDestroyed() const { return destroyPending_; }

  // Constructs T in place. On an object active in the hierarchy Awake and (if enabled)
  // OnEnable run before this returns; Start follows in the next frame's start phase.
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "components derive from engine::Component");
    return static_cast<T*>(Attach(std::make_unique<T>(std::forward<Args>(args)...)));
  }

  // The first component of type T (or derived) in component order, else nullptr.
  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_) {
      if (auto* t = As<T>(c.get())) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> found;
    for (const auto& c : components_) {
      if (auto* t = As<T>(c.get())) found.push_back(t);
    }
    return found;
  }
  // This object first, then descendants depth first in sibling order. Objects that are
  // not active in the hierarchy (and their subtrees) are skipped unless includeInactive.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* child : transform_.children_) {
      if (T* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> found;
    CollectInChildren(found, includeInactive);
    return found;
  }
  // This object first, then its ancestors up to the top.
  template <class T>
  T* GetComponentInParent() const {
    for (const Transform* t = &transform_; t != nullptr; t = t->parent()) {
      if (T* c = t->gameObject().GetComponent<T>()) return c;
    }
    return nullptr;
  }

  int componentCount() const { return static_cast<int>(components_.size()); }
  // nullptr when out of range. Inline: the per-frame walks ask for every component.
  Component* GetComponentAt(int index) const {
    if (index < 0 || index >= componentCount()) return nullptr;
    return components_[static_cast<std::size_t>(index)].get();
  }

 private:
  friend class Component;

  // The component as a T, or nullptr. A dynamic_cast walks the class chain comparing type
  // names, which the per-frame walks (layout, pools) felt; a final type is matched by one
  // comparison instead, by its tag where it has one, which is a single load.
  template <class T>
  static T* As(Component* c) {
    if constexpr (std::is_final_v<T> && std::is_base_of_v<Component, T>) {
      if constexpr (requires { T::EXACT_TAG; }) {
        return c->HasTag(T::EXACT_TAG) ? static_cast<T*>(c) : nullptr;
      } else {
        return typeid(*c) == typeid(T) ? static_cast<T*>(c) : nullptr;
      }
    } else {
      return dynamic_cast<T*>(c);
    }
  }
  friend class RoutineScheduler;
  friend class Scene;
  friend class Transform;

  GameObject(Scene& scene, std::string name, std::int32_t instanceId);
  Component* Attach(std::unique_ptr<Component> component);

  template <class T>
  void CollectInChildren(std::vector<T*>& found, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (const auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get())) found.push_back(t);
    }
    for (Transform* child : transform_.children_) {
      child->gameObject().CollectInChildren(found, includeInactive);
    }
  }

  std::string name_;
  Scene* scene_;
  std::int32_t instanceId_;
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
  int routineCount_ = 0;  // routines owned by its components; lets deactivation skip the scan
  std::uint32_t firstRoutine_ = UINT32_MAX;  // the scheduler's list of those routines' slots
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool destroyPending_ = false;
  bool dead_ = false;
};

inline bool Component::isBeingDestroyed() const { return destroyPending_ || gameObject_->destroyPending_; }

template <class T>
T* Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject_->GetComponentInChildren<T>(includeInactive);
}

}  // namespace engine
