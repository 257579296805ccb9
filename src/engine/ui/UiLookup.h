#pragma once
#include <type_traits>
#include <typeinfo>

#include "engine/scene/GameObject.h"

namespace engine {

// Component lookup for the per-frame user-interface walks. GetComponent's dynamic_cast
// walks each component's class chain comparing type names, and that dominated the frame;
// the leaf UI types (RectTransform, Canvas, ...) are final, so one type comparison per
// component gives the same answer.
template <class T>
T* FindExact(const GameObject& object) {
  static_assert(std::is_final_v<T>, "only final types can be matched exactly");
  for (int i = 0; i < object.componentCount(); ++i) {
    Component* c = object.GetComponentAt(i);
    if constexpr (requires { T::EXACT_TAG; }) {
      // A type comparison that fails compares the names; the tag is one load.
      if (c->HasTag(T::EXACT_TAG)) return static_cast<T*>(c);
    } else {
      if (typeid(*c) == typeid(T)) return static_cast<T*>(c);
    }
  }
  return nullptr;
}

}  // namespace engine
