#pragma once
#include <cstdint>

namespace engine {

// One xoshiro128** generator with its own state. Random is the process-wide one; a part that
// must not shift the game's sequence (the drifting scenery) keeps a stream of its own. The
// same seed gives the same sequence on every platform, and every 32-bit seed (0 included) is
// usable.
class RandomStream {
 public:
  RandomStream() { Seed(0); }
  explicit RandomStream(uint32_t seed) { Seed(seed); }

  void Seed(uint32_t seed);
  uint32_t SeedValue() const { return seed_; }

  uint32_t NextUInt();
  // 0 to 1, both included.
  float Value();
  // Both ends included; the arguments may come in either order.
  float Range(float minInclusive, float maxInclusive);
  // The upper end excluded; returns min when max <= min.
  int Range(int minInclusive, int maxExclusive);

 private:
  uint32_t s_[4] = {};
  uint32_t seed_ = 0;
};

}  // namespace engine
