/*
 * Measures real time between frames with SDL's performance counter and sleeps off what is left of
 * one, both counted from the shared last_.
 */
#include "engine/render/sdl/SdlRuntime.h"

#include <SDL.h>

#include <algorithm>

namespace engine {

FrameClock::FrameClock() : last_(SDL_GetPerformanceCounter()) {}

double FrameClock::Tick(double maxSeconds) {
  Uint64 now = SDL_GetPerformanceCounter();
  double seconds = static_cast<double>(now - last_) / static_cast<double>(SDL_GetPerformanceFrequency());
  last_ = now;
  return std::clamp(seconds, 0.0, maxSeconds);
}

void FrameClock::Reset() { last_ = SDL_GetPerformanceCounter(); }

void FrameClock::WaitForFrame(int fps) const {
  if (fps <= 0) return;
  double spent = static_cast<double>(SDL_GetPerformanceCounter() - last_) /
                 static_cast<double>(SDL_GetPerformanceFrequency());
  double rest = 1.0 / fps - spent;
  // Truncated to whole milliseconds: at 60 fps with 10 ms spent, 6.67 ms remain and 6 are slept.
  if (rest > 0.001) SDL_Delay(static_cast<Uint32>(rest * 1000));
}

void QuitSdl() { SDL_Quit(); }

}  // namespace engine
