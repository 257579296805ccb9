#pragma once

namespace engine {

class Engine;

// What the game asks of the platform while it runs, readable and settable from anywhere like
// Time: how many frames a second the window draws. The game's frames still run at the
// engine's target rate; only drawing is spread out, so timing and logic stay as they are.
// The running Engine resets it when it is made.
class Application {
 public:
  // Frames drawn a second; 0: every frame the engine runs.
  static int targetDrawRate() { return targetDrawRate_; }
  // Negative rates count as 0.
  static void SetTargetDrawRate(int framesPerSecond) { targetDrawRate_ = framesPerSecond > 0 ? framesPerSecond : 0; }

 private:
  friend class Engine;
  static void Reset() { targetDrawRate_ = 0; }

  static inline int targetDrawRate_ = 0;
};

}  // namespace engine
