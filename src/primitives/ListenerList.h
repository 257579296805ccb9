#pragma once
#include <algorithm>
#include <vector>

namespace driftline {

// The registration list of one channel and its raise walk, shared by every channel kind.
//
// A raise walks the live list by index from the last entry down, so the listener that
// registered last responds first and one that registers during the raise (appended above
// the walk) is not called by it. Responses may unregister listeners while the walk runs:
// removing an entry below a running walk's index moves that index down with the entries,
// so nobody is called twice or skipped, and the index is also clamped to the live count at
// every step so it can never point past the end. Walks may nest (a response that raises the
// same channel); each keeps its own index. Nothing here allocates except Append.
template <class Listener>
class ListenerList {
 public:
  ListenerList() = default;
  ListenerList(const ListenerList&) = delete;
  ListenerList& operator=(const ListenerList&) = delete;

  const std::vector<Listener*>& Items() const { return items_; }
  int Count() const { return static_cast<int>(items_.size()); }
  bool Contains(const Listener* listener) const {
    return std::find(items_.begin(), items_.end(), listener) != items_.end();
  }

  void Append(Listener* listener) { items_.push_back(listener); }

  // Removes the first entry equal to the listener; false when there is none.
  bool RemoveFirst(const Listener* listener) {
    auto found = std::find(items_.begin(), items_.end(), listener);
    if (found == items_.end()) return false;
    int removed = static_cast<int>(found - items_.begin());
    items_.erase(found);
    for (Walk* walk = walks_; walk != nullptr; walk = walk->outer) {
      if (removed < walk->index) --walk->index;
    }
    return true;
  }

  // Calls call(listener) from the last entry down to the first.
  template <class Call>
  void WalkFromLast(Call&& call) {
    if (items_.empty()) return;
    Walk walk{Count() - 1, walks_};
    WalkScope scope(*this, walk);
    while (walk.index >= 0) {
      if (walk.index >= Count()) walk.index = Count() - 1;
      if (walk.index < 0) break;
      call(*items_[static_cast<std::size_t>(walk.index)]);
      --walk.index;
    }
  }

 private:
  struct Walk {
    int index;
    Walk* outer;
  };
  // Unlinks the walk also when a response throws out of the raise.
  class WalkScope {
   public:
    WalkScope(ListenerList& list, Walk& walk) : list_(list), walk_(walk) { list_.walks_ = &walk_; }
    ~WalkScope() { list_.walks_ = walk_.outer; }
    WalkScope(const WalkScope&) = delete;
    WalkScope& operator=(const WalkScope&) = delete;

   private:
    ListenerList& list_;
    Walk& walk_;
  };

  std::vector<Listener*> items_;
  Walk* walks_ = nullptr;  // innermost running raise first
};

}  // namespace driftline
