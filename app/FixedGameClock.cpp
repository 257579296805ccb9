#include "FixedGameClock.h"

namespace driftline {

// A morning, so that runs play the daytime species and the sunlit backdrop.
FixedGameClock::FixedGameClock()
    : engine::TestClock(engine::DateTime::FromParts(2026, 1, 5, 9, 0, 0, engine::DateTimeKind::Utc), 0) {}

}  // namespace driftline
