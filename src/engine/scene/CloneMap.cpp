/*
 * Finds the copy of a template object or component by binary search in vectors of pairs sorted by
 * template address. Sort must therefore run after the last pair is added and before the first Find
 * or Remap.
 */
#include "engine/scene/CloneMap.h"

#include <algorithm>
#include <functional>

#include "engine/scene/GameObject.h"

namespace engine {

namespace {

template <class Key, class Value>
Value* Lookup(const std::vector<std::pair<const Key*, Value*>>& pairs, const Key* key) {
  // std::less gives unrelated pointers a total order, which a plain < does not promise; SortByKey
  // must use the same order.
  auto less = [](const std::pair<const Key*, Value*>& p, const Key* k) { return std::less<const Key*>{}(p.first, k); };
  auto it = std::lower_bound(pairs.begin(), pairs.end(), key, less);
  return it != pairs.end() && it->first == key ? it->second : nullptr;
}

template <class Pairs>
void SortByKey(Pairs& pairs) {
  std::sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return std::less<>{}(a.first, b.first); });
}

}  // namespace

void CloneMap::Sort() {
  SortByKey(objects_);
  SortByKey(components_);
}

GameObject* CloneMap::Find(const GameObject* original) const { return Lookup(objects_, original); }

Transform* CloneMap::Find(const Transform* original) const {
  if (original == nullptr) return nullptr;
  // Transforms need no pairs: each is a member of its object.
  GameObject* copy = Find(&original->gameObject());
  return copy != nullptr ? &copy->transform() : nullptr;
}

Component* CloneMap::Find(const Component* original) const { return Lookup(components_, original); }

}  // namespace engine
