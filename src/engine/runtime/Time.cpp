#include "engine/runtime/Time.h"

#include <cmath>

namespace engine {

void Time::BeginFrame(double realSeconds) {
  // A platform hiccup can hand us garbage; a frame never runs time backwards.
  if (!std::isfinite(realSeconds) || realSeconds < 0) realSeconds = 0;
  ++state.frameCount;
  state.unscaledDeltaTime = realSeconds;
  state.deltaTime = realSeconds * state.timeScale;
  state.unscaledTime += realSeconds;
  state.time += state.deltaTime;
}

}  // namespace engine
