#pragma once
#include <string>

#include "engine/scene/Component.h"

namespace driftline {

// The pool marker on every pooled object: which pool it goes back to. Final, so that
// GetComponent matches it by its exact type: every label and effect that comes and goes asks.
class DynamicPoolItem final : public engine::ComponentOf<DynamicPoolItem> {
 public:
  void Init(std::string id) { poolID_ = std::move(id); }
  const std::string& PoolId() const { return poolID_; }

 private:
  std::string poolID_;
};

}  // namespace driftline
