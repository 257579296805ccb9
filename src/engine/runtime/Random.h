#pragma once
#include <cstdint>

namespace engine {

// The one process-wide random generator (xoshiro128**). The same seed gives the same
// sequence on every platform. Until InitState is called it is seeded once from the
// operating system's entropy, so each run of the game differs; CurrentSeed() tells which
// seed that was, for replaying a run.
class Random {
 public:
  static void InitState(uint32_t seed);
  static uint32_t CurrentSeed();

  // Both ends included; the arguments may come in either order.
  static float Range(float minInclusive, float maxInclusive);
  // The upper end excluded; returns min when max <= min.
  static int Range(int minInclusive, int maxExclusive);
  // 0 to 1, both included.
  static float Value();
  // The next raw 32 bits.
  static uint32_t NextUInt();

  Random() = delete;
};

}  // namespace engine
