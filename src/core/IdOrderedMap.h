#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <utility>
#include <vector>

namespace driftline {

// Entries keyed by a 64-bit id, iterated in insertion order. References to entries stay
// valid while entries are added (blocks of fixed room that never move their entries);
// Clear() invalidates them. Reserve(n) makes room for n entries, so that adding them
// allocates nothing: the record keeps room for every entry of its catalogues.
template <typename T>
class IdOrderedMap {
 public:
  using Item = std::pair<int64_t, T>;
  static constexpr std::size_t BLOCK = 32;

  class ConstIterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = Item;
    using difference_type = std::ptrdiff_t;
    using pointer = const Item*;
    using reference = const Item&;

    ConstIterator() = default;
    ConstIterator(const std::vector<std::vector<Item>>* blocks, std::size_t at) : blocks_(blocks), at_(at) {}
    reference operator*() const { return (*blocks_)[at_ / BLOCK][at_ % BLOCK]; }
    pointer operator->() const { return &**this; }
    ConstIterator& operator++() {
      ++at_;
      return *this;
    }
    ConstIterator operator++(int) {
      ConstIterator before = *this;
      ++at_;
      return before;
    }
    bool operator==(const ConstIterator& other) const { return at_ == other.at_; }

   private:
    const std::vector<std::vector<Item>>* blocks_ = nullptr;
    std::size_t at_ = 0;
  };

  IdOrderedMap() = default;
  IdOrderedMap(IdOrderedMap&&) noexcept = default;
  IdOrderedMap& operator=(IdOrderedMap&&) noexcept = default;
  // A copy gets blocks of full room again: a plain copy of a block would hold no more than
  // it has, and grow (moving its entries) on the next insert.
  IdOrderedMap(const IdOrderedMap& other) { CopyFrom(other); }
  IdOrderedMap& operator=(const IdOrderedMap& other) {
    if (this != &other) {
      Clear();
      CopyFrom(other);
    }
    return *this;
  }

  T* Find(int64_t id) {
    const std::size_t* at = IndexOf(id);
    return at == nullptr ? nullptr : &ItemAt(*at).second;
  }
  const T* Find(int64_t id) const {
    const std::size_t* at = IndexOf(id);
    return at == nullptr ? nullptr : &ItemAt(*at).second;
  }
  bool Contains(int64_t id) const { return IndexOf(id) != nullptr; }

  // Adds the entry unless the id is already there; returns whether it was added.
  bool Insert(int64_t id, T value) {
    auto place = LowerBound(id);
    if (place != index_.end() && place->first == id) return false;
    const std::size_t block = size_ / BLOCK;
    if (block == blocks_.size()) AddBlock();
    blocks_[block].emplace_back(id, std::move(value));
    index_.insert(place, {id, size_});
    ++size_;
    return true;
  }

  // Room for count entries in all.
  void Reserve(std::size_t count) {
    while (blocks_.size() * BLOCK < count) AddBlock();
    index_.reserve(count);
  }

  // Keeps the room made.
  void Clear() {
    for (std::vector<Item>& block : blocks_) block.clear();
    index_.clear();
    size_ = 0;
  }

  std::size_t Size() const { return size_; }
  bool Empty() const { return size_ == 0; }

  ConstIterator begin() const { return {&blocks_, 0}; }
  ConstIterator end() const { return {&blocks_, size_}; }

 private:
  using Index = std::vector<std::pair<int64_t, std::size_t>>;  // by id

  typename Index::const_iterator LowerBound(int64_t id) const {
    return std::lower_bound(
        index_.begin(), index_.end(), id,
        [](const std::pair<int64_t, std::size_t>& entry, int64_t key) { return entry.first < key; });
  }
  const std::size_t* IndexOf(int64_t id) const {
    auto found = LowerBound(id);
    return found != index_.end() && found->first == id ? &found->second : nullptr;
  }
  Item& ItemAt(std::size_t at) { return blocks_[at / BLOCK][at % BLOCK]; }
  const Item& ItemAt(std::size_t at) const { return blocks_[at / BLOCK][at % BLOCK]; }
  void AddBlock() {
    blocks_.emplace_back();
    blocks_.back().reserve(BLOCK);
  }
  void CopyFrom(const IdOrderedMap& other) {
    Reserve(other.size_);
    for (const Item& item : other) Insert(item.first, item.second);
  }

  std::vector<std::vector<Item>> blocks_;  // each holds at most BLOCK entries, in its own room
  Index index_;
  std::size_t size_ = 0;
};

}  // namespace driftline
