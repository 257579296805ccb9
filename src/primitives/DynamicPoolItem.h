#pragma once
#include <cstdint>
#include <string>

#include "engine/scene/Component.h"

namespace driftline {

class DynamicPoolType;

// The pool marker on every pooled object: which pool it goes back to. Final, so that
// GetComponent matches it by its exact type: every label and effect that comes and goes asks.
// Beside the pool's id it keeps the pool itself with the registry's generation, so that a
// return finds its pool without hashing the id; a marker of another generation (made before
// a reset, or by another registry) is looked up by its id as before.
class DynamicPoolItem final : public engine::ComponentOf<DynamicPoolItem> {
 public:
  void Init(const std::string& id, DynamicPoolType* pool, std::uint64_t generation) {
    poolID_ = id;
    pool_ = pool;
    generation_ = generation;
  }
  const std::string& PoolId() const { return poolID_; }
  // The pool it was marked with by a registry of this generation, else nullptr.
  DynamicPoolType* PoolOf(std::uint64_t generation) const { return generation == generation_ ? pool_ : nullptr; }

 private:
  std::string poolID_;
  DynamicPoolType* pool_ = nullptr;
  std::uint64_t generation_ = 0;  // 0: no registry's
};

}  // namespace driftline
