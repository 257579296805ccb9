#pragma once
#include <string>

#include "engine/scene/Component.h"

namespace driftline {

// The pool marker on every pooled object: which pool it goes back to. Final, so that the
// pool finds it by its exact type, not by a dynamic_cast of every component.
class DynamicPoolItem final : public engine::ComponentOf<DynamicPoolItem> {
 public:
  void Init(std::string id) { poolID_ = std::move(id); }
  const std::string& PoolId() const { return poolID_; }

 private:
  std::string poolID_;
};

}  // namespace driftline
