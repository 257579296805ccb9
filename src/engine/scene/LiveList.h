#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class Component;

// Raised while it lives, lowered however the scope ends (a call that throws included).
class RaisedFlag {
 public:
  explicit RaisedFlag(bool& flag) : flag_(flag) { flag_ = true; }
  ~RaisedFlag() { flag_ = false; }
  RaisedFlag(const RaisedFlag&) = delete;
  RaisedFlag& operator=(const RaisedFlag&) = delete;

 private:
  bool& flag_;
};

// Components in update order, each kept beside its place in that order, so that finding a
// place reads this list alone instead of every component on the way. A walk (Walk) goes on
// at the next place in update order whatever is inserted or erased meanwhile, without a
// search: a change before the walk's place shifts its cursor. Walks do not nest.
class LiveList {
 public:
  std::size_t size() const { return entries_.size(); }
  // Puts it at its place; nothing when it is there already.
  void Insert(Component& component, std::uint64_t order) {
    auto at = PlaceOf(order);
    if (at != entries_.end() && at->component == &component) return;
    entries_.insert(at, Entry{order, &component});
    if (walking_ && order <= walkOrder_) ++next_;
  }
  // Takes it out; false (and nothing done) when it is not there.
  bool Erase(const Component& component, std::uint64_t order) {
    auto at = PlaceOf(order);
    if (at == entries_.end() || at->component != &component) return false;
    entries_.erase(at);
    if (walking_ && order <= walkOrder_) --next_;
    return true;
  }
  // For a rebuild in update order: Clear, then Append each one after the last.
  void Clear() {
    entries_.clear();
    next_ = 0;
  }
  void Append(Component& component, std::uint64_t order) {
    entries_.push_back(Entry{order, &component});
    if (walking_ && order <= walkOrder_) ++next_;
  }

  // Visits each one in update order, one that comes in during the walk when its place comes,
  // not one that leaves first.
  template <class Visit>
  void Walk(Visit visit) {
    const RaisedFlag walking(walking_);
    next_ = 0;
    while (next_ < entries_.size()) {
      const Entry entry = entries_[next_++];
      walkOrder_ = entry.order;
      visit(*entry.component);
    }
  }

 private:
  struct Entry {
    std::uint64_t order;
    Component* component;
  };
  std::vector<Entry>::iterator PlaceOf(std::uint64_t order) {
    return std::lower_bound(entries_.begin(), entries_.end(), order,
                            [](const Entry& e, std::uint64_t o) { return e.order < o; });
  }

  std::vector<Entry> entries_;
  std::size_t next_ = 0;  // the walk's next entry
  std::uint64_t walkOrder_ = 0;  // the update order of the entry the walk visits
  bool walking_ = false;
};

}  // namespace engine
