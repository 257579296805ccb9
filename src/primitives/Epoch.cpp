/*
 * Subtracts the Unix epoch from the engine clock's UTC time and converts the ticks to seconds.
 */
#include "primitives/Epoch.h"

#include "engine/runtime/Clock.h"

namespace driftline {

int64_t Epoch::Current() {
  const engine::TimeSpan sinceEpoch = engine::Clock::Current().UtcNow() - engine::DateTime::UnixEpoch();
  return sinceEpoch.ticks / engine::TimeSpan::TICKS_PER_SECOND;
}

}  // namespace driftline
