#pragma once
#include <functional>
#include <type_traits>

#include "primitives/GameDelegate.h"

namespace driftline {

// Runs a callback only when it is set, so callers need not test optional actions.
class SafetyAction {
 public:
  static void SafeInvoke(const GameDelegate& action) {
    if (action) action();
  }
  template <class T>
  static void SafeInvoke(const std::function<void(T)>& action, std::type_identity_t<T> data) {
    if (action) action(static_cast<T>(data));
  }
  template <class T1, class T2>
  static void SafeInvoke(const std::function<void(T1, T2)>& action, std::type_identity_t<T1> data,
                         std::type_identity_t<T2> data2) {
    if (action) action(static_cast<T1>(data), static_cast<T2>(data2));
  }

  SafetyAction() = delete;
};

}  // namespace driftline
