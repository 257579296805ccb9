#pragma once
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

// A control's callback list (a button's onClick, a slider's onValueChanged).
//   int id = button->onClick.AddListener([this] { OnClose(); });
//   button->onClick.RemoveListener(id);
// Listeners run in the order they were added. A listener may add or remove listeners
// (itself included) while the event runs: removed ones that have not run yet are
// skipped, added ones run from the next Invoke on. Invoke itself never allocates.
//
// Copying a control (Scene::Instantiate) does not copy its listeners: they capture the
// original's owners, and a pooled row that called its template's handler would be a bug.
// Wire each copy after it is made.
template <class... Args>
class UiEvent {
 public:
  using Handler = std::function<void(Args...)>;

  UiEvent() = default;
  UiEvent(const UiEvent&) {}
  UiEvent& operator=(const UiEvent&) = delete;

  // Returns an id for RemoveListener; an empty handler is ignored (returns 0).
  int AddListener(Handler handler) {
    if (!handler) return 0;
    int id = nextId_++;
    if (depth_ > 0) {
      added_.push_back({id, std::move(handler)});
    } else {
      entries_.push_back({id, std::move(handler)});
    }
    return id;
  }

  // False when no listener has this id.
  bool RemoveListener(int id) {
    for (Entry& e : entries_) {
      if (e.id == id && !e.removed) return Remove(e);
    }
    for (auto it = added_.begin(); it != added_.end(); ++it) {
      if (it->id == id) {
        added_.erase(it);
        return true;
      }
    }
    return false;
  }

  void RemoveAllListeners() {
    added_.clear();
    for (Entry& e : entries_) {
      if (!e.removed) Remove(e);
    }
  }

  int listenerCount() const {
    int n = static_cast<int>(added_.size());
    for (const Entry& e : entries_) n += e.removed ? 0 : 1;
    return n;
  }

  void Invoke(Args... args) {
    ++depth_;
    std::size_t count = entries_.size();  // entries_ does not grow while depth_ > 0
    for (std::size_t i = 0; i < count; ++i) {
      if (!entries_[i].removed) entries_[i].handler(args...);
    }
    if (--depth_ == 0) Settle();
  }

 private:
  struct Entry {
    int id;
    Handler handler;
    bool removed = false;
  };

  bool Remove(Entry& e) {
    e.removed = true;
    if (depth_ == 0) Settle();
    return true;
  }

  // Only outside Invoke: the handler being run must not move while it runs.
  void Settle() {
    std::erase_if(entries_, [](const Entry& e) { return e.removed; });
    for (Entry& e : added_) entries_.push_back(std::move(e));
    added_.clear();
  }

  std::vector<Entry> entries_;
  std::vector<Entry> added_;
  int nextId_ = 1;
  int depth_ = 0;
};

}  // namespace engine
