#pragma once
#include <cstdint>

namespace driftline {

class Epoch {
 public:
  // Whole seconds (fraction dropped) from 1970-01-01 00:00:00 UTC to
  // engine::Clock::Current().UtcNow().
  static int64_t Current();

  Epoch() = delete;
};

}  // namespace driftline
