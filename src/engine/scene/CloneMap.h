#pragma once
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

class Component;
class GameObject;
class Transform;

// Template-to-copy correspondence of one Scene::Instantiate, handed to every copied
// component's RemapReferences so that pointers into the template tree can follow the copy.
class CloneMap {
 public:
  // The copy of a template object, transform or component; nullptr when it is not part of
  // the copied tree.
  GameObject* Find(const GameObject* original) const;
  Transform* Find(const Transform* original) const;
  Component* Find(const Component* original) const;

  // Points ref at the copy when it refers into the template tree; leaves it alone otherwise.
  template <class T>
  void Remap(T*& ref) const {
    if (ref == nullptr) return;
    using Plain = std::remove_const_t<T>;
    if constexpr (std::is_base_of_v<Component, Plain>) {
      if (Component* copy = Find(static_cast<const Component*>(ref))) ref = dynamic_cast<Plain*>(copy);
    } else if constexpr (std::is_same_v<Plain, GameObject> || std::is_same_v<Plain, Transform>) {
      if (Plain* copy = Find(static_cast<const Plain*>(ref))) ref = copy;
    } else {
      static_assert(std::is_base_of_v<Component, Plain>, "only objects, transforms and components remap");
    }
  }
  template <class T>
  void Remap(std::vector<T*>& refs) const {
    for (T*& ref : refs) Remap(ref);
  }

 private:
  friend class Scene;
  void Sort();

  std::vector<std::pair<const GameObject*, GameObject*>> objects_;
  std::vector<std::pair<const Component*, Component*>> components_;
};

}  // namespace engine
