#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <unordered_map>
#include <utility>

namespace driftline {

// Entries keyed by a 64-bit id, iterated in insertion order. References to entries stay
// valid while entries are added (deque storage); Clear() invalidates them.
template <typename T>
class IdOrderedMap {
 public:
  using Item = std::pair<int64_t, T>;

  T* Find(int64_t id) {
    auto found = index_.find(id);
    return found == index_.end() ? nullptr : &items_[found->second].second;
  }
  const T* Find(int64_t id) const {
    auto found = index_.find(id);
    return found == index_.end() ? nullptr : &items_[found->second].second;
  }
  bool Contains(int64_t id) const { return index_.contains(id); }

  // Adds the entry unless the id is already there; returns whether it was added.
  bool Insert(int64_t id, T value) {
    if (!index_.emplace(id, items_.size()).second) return false;
    items_.emplace_back(id, std::move(value));
    return true;
  }

  void Clear() {
    items_.clear();
    index_.clear();
  }

  std::size_t Size() const { return items_.size(); }
  bool Empty() const { return items_.empty(); }

  auto begin() const { return items_.cbegin(); }
  auto end() const { return items_.cend(); }

 private:
  std::deque<Item> items_;
  std::unordered_map<int64_t, std::size_t> index_;
};

}  // namespace driftline
