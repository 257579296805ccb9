#pragma once
#include <concepts>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/scene/Component.h"
#include "primitives/PayloadParam.h"

namespace driftline {

// The callback list a listener invokes when its channel is raised: handlers bound when the
// scene is composed, called in list order with the payload. Binding may allocate; invoking
// does not. The game never adds or removes handlers at run time.
template <class... Args>
class ResponseOf {
 public:
  using Handler = std::function<void(PayloadParam<Args>...)>;

  ResponseOf() = default;
  explicit ResponseOf(Handler handler) { AddListener(std::move(handler)); }

  // An empty handler is ignored. What the handler captured stays as it is in a copy of the
  // listener; bind a component's method to have the copy call the copied component.
  void AddListener(Handler handler) {
    if (handler) entries_.push_back({nullptr, {}, std::move(handler)});
  }
  // Binds a public method of a component: Bind(&gameScene, &GameScene::AttackFish).
  template <class T, class Method>
  requires std::is_invocable_v<Method, T*, PayloadParam<Args>...>
  void Bind(T* target, Method method) {
    if constexpr (std::derived_from<T, engine::Component>) {
      if (target == nullptr) return;
      auto call = [method](engine::Component* component, PayloadParam<Args>... data) {
        std::invoke(method, static_cast<T*>(component), data...);
      };
      entries_.push_back({target, std::move(call), {}});
    } else {
      AddListener([target, method](PayloadParam<Args>... data) { std::invoke(method, target, data...); });
    }
  }

  void Invoke(PayloadParam<Args>... data) const {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      const Entry& entry = entries_[i];
      if (entry.target != nullptr) {
        entry.bound(entry.target, data...);
      } else {
        entry.handler(data...);
      }
    }
  }

  // For the copy of a listener: a bound component of the copied tree becomes its copy.
  void RemapReferences(const engine::CloneMap& map) {
    for (Entry& entry : entries_) map.Remap(entry.target);
  }

  int Count() const { return static_cast<int>(entries_.size()); }
  bool empty() const { return entries_.empty(); }

 private:
  // Either a component with the method bound to it, or a free handler.
  struct Entry {
    engine::Component* target;
    std::function<void(engine::Component*, PayloadParam<Args>...)> bound;
    Handler handler;
  };
  std::vector<Entry> entries_;
};

// The callback list of the parameterless channel.
using GameResponse = ResponseOf<>;

}  // namespace driftline
