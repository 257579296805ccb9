#pragma once
#include <concepts>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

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

  // An empty handler is ignored.
  void AddListener(Handler handler) {
    if (handler) handlers_.push_back(std::move(handler));
  }
  // Binds a public method of a component: Bind(&gameScene, &GameScene::AttackFish).
  template <class T, class Method>
    requires std::is_invocable_v<Method, T*, PayloadParam<Args>...>
  void Bind(T* target, Method method) {
    AddListener([target, method](PayloadParam<Args>... data) { std::invoke(method, target, data...); });
  }

  void Invoke(PayloadParam<Args>... data) const {
    for (std::size_t i = 0; i < handlers_.size(); ++i) handlers_[i](data...);
  }

  int Count() const { return static_cast<int>(handlers_.size()); }
  bool empty() const { return handlers_.empty(); }

 private:
  std::vector<Handler> handlers_;
};

// The callback list of the parameterless channel.
using GameResponse = ResponseOf<>;

}  // namespace driftline
