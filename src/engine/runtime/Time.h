#pragma once

namespace engine {

class Engine;

struct TimeState {
  double deltaTime = 0;
  double unscaledDeltaTime = 0;
  double time = 0;
  double unscaledTime = 0;
  double timeScale = 1;
  double fixedDeltaTime = 0.02;
  int frameCount = 0;
};

// Frame time, readable from anywhere like a game engine's clock. The running Engine
// advances it once per frame; nothing here reads the system clock.
//   time / deltaTime:                 scaled game time (stops at timeScale 0)
//   unscaledTime / unscaledDeltaTime: real seconds handed to Engine::Frame
class Time {
 public:
  static constexpr double FIXED_DELTA_TIME = 0.02;

  static float deltaTime() { return static_cast<float>(state.deltaTime); }
  static float unscaledDeltaTime() { return static_cast<float>(state.unscaledDeltaTime); }
  static double time() { return state.time; }
  static double unscaledTime() { return state.unscaledTime; }
  static float timeScale() { return static_cast<float>(state.timeScale); }
  // Negative scales are treated as 0. Takes effect from the next frame.
  static void SetTimeScale(float scale) { state.timeScale = scale > 0 ? scale : 0; }
  static float fixedDeltaTime() { return static_cast<float>(state.fixedDeltaTime); }
  static int frameCount() { return state.frameCount; }

 private:
  friend class Engine;

  static void Reset() { state = TimeState{}; }
  static void BeginFrame(double realSeconds);

  static inline TimeState state{};
};

}  // namespace engine
