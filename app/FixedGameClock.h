#pragma once
#include "engine/runtime/Clock.h"

namespace driftline {

// The wall clock of autoplay and screenshot runs: a fixed morning that moves only with the
// frames, so the same seed and taps play the same game on any machine, however fast it is.
class FixedGameClock : public engine::TestClock {
 public:
  FixedGameClock();
};

}  // namespace driftline
