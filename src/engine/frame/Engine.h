#pragma once
#include "engine/input/InputSource.h"
#include "engine/input/InputState.h"
#include "engine/render/NullRenderer.h"
#include "engine/runtime/IFixedStepper.h"
#include "engine/scene/Scene.h"

namespace engine {

// Runs one scene frame by frame. Frame(realSeconds), in this order:
//   1. Time advances (scaled by Time::timeScale, frameCount + 1)
//   2. the input source is polled into this frame's Input snapshot
//   3. Start of components enabled since the last frame
//   4. Update of every enabled component on an active object
//   5. routines whose waits are over, in the order they were started
//   6. the fixed stepper, once per whole fixed step of scaled time (at most
//      MAX_FIXED_STEPS_PER_FRAME; the time beyond that is dropped, so a long stall
//      does not spiral)
//   7. LateUpdate
//   8. objects and components destroyed this frame are torn down
//   9. the renderer draws the scene under Camera::main(), in every frame or, when
//      Application asks for fewer drawn frames a second than the target frame rate, in
//      every n-th frame (30 of 60: every other one); OnWillRender runs just before, and
//      only then
// Tests drive it with exact durations, so a run is deterministic.
// Time and Input are process-wide: one Engine at a time. Constructing one resets Time.
class Engine {
 public:
  static constexpr int DEFAULT_TARGET_FRAME_RATE = 60;
  static constexpr int MAX_FIXED_STEPS_PER_FRAME = 16;

  Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;
  ~Engine();

  Scene& scene() { return scene_; }

  // Not owned. nullptr: no input.
  void SetInputSource(InputSource* source) { inputSource_ = source; }
  // Not owned. nullptr: the built-in NullRenderer.
  void SetRenderer(Renderer* renderer) { renderer_ = renderer; }
  // false: no frame is drawn, not even by the NullRenderer, and no OnWillRender runs. For a
  // run that nobody looks at (the autoplay): the game plays exactly the same, without the
  // work that only the picture needs.
  void SetDrawing(bool drawing) {
    drawing_ = drawing;
    scene_.SetWillRendersKept(drawing);
  }
  bool drawing() const { return drawing_; }
  // Not owned. nullptr: no physics.
  void SetFixedStepper(IFixedStepper* stepper) { fixedStepper_ = stepper; }

  void Frame(double realSeconds);

  // The app went to the background (true) or came back (false): OnApplicationPause on
  // every enabled component of an active object, once per change. While paused, Frame
  // does nothing: the platform is not running the game.
  void SetPaused(bool paused);
  bool paused() const { return paused_; }

  // The frame rate the window loop aims for.
  int targetFrameRate() const { return targetFrameRate_; }
  void SetTargetFrameRate(int fps) { targetFrameRate_ = fps > 0 ? fps : DEFAULT_TARGET_FRAME_RATE; }

  // Frames the renderer drew since this engine was made.
  long framesDrawn() const { return framesDrawn_; }

  const InputState& input() const { return input_; }
  int fixedStepsLastFrame() const { return fixedStepsLastFrame_; }

 private:
  void StepFixed();
  bool DrawDue();

  InputState input_;  // before scene_: components may read Input while the scene is torn down
  NullRenderer nullRenderer_;
  Scene scene_;
  InputSource* inputSource_ = nullptr;
  Renderer* renderer_ = nullptr;
  IFixedStepper* fixedStepper_ = nullptr;
  double fixedAccumulator_ = 0;
  int fixedStepsLastFrame_ = 0;
  int framesSinceDraw_ = 0;
  long framesDrawn_ = 0;
  int targetFrameRate_ = DEFAULT_TARGET_FRAME_RATE;
  bool paused_ = false;
  bool drawing_ = true;
};

}  // namespace engine
