/*
 * Records pass times in a ring and keeps an unordered list of parked components with their
 * catch-up functions.
 */
#include "engine/scene/LateUpdateParking.h"

#include <algorithm>

namespace engine {

namespace {
constexpr std::size_t PARKED_ROOM = 128;
}

LateUpdateParking::LateUpdateParking() { parked_.reserve(PARKED_ROOM); }

void LateUpdateParking::BeginPass(float deltaTime, float unscaledDeltaTime) {
  // Tested before the count goes up: the first catch-up comes as pass 1025 begins, with passes()
  // still 1024. A catchUp must not park or unpark, which would upset this loop.
  if (passes_ > 0 && passes_ % CATCH_UP_EVERY == 0) {
    for (const Parked& p : parked_) p.catchUp(*p.component);
  }
  ++passes_;
  record_[passes_ % RECORD_SIZE] = {deltaTime, unscaledDeltaTime};
}

void LateUpdateParking::Park(Component& component, CatchUp catchUp) { parked_.push_back({&component, catchUp}); }

void LateUpdateParking::Unpark(Component& component) {
  auto at = std::find_if(parked_.begin(), parked_.end(),
                         [&component](const Parked& p) { return p.component == &component; });
  if (at == parked_.end()) return;
  *at = parked_.back();
  parked_.pop_back();
}

}  // namespace engine
