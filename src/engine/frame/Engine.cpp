/*
 * Advances the scene one frame at a time and points the process-wide input at this engine's own
 * snapshot. Game logic runs in every unpaused frame, while fixed steps and drawing follow counters
 * carried between frames. Both counters stand still while paused, since Frame returns before
 * touching them.
 */
#include "engine/frame/Engine.h"

#include "engine/input/Input.h"
#include "engine/input/InputSource.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/IFixedStepper.h"
#include "engine/runtime/Time.h"

namespace engine {

namespace {
// Sums of 0.02 land a hair off; a whole step must not be lost to rounding.
constexpr double STEP_EPSILON = 1e-9;
}  // namespace

Engine::Engine() {
  Time::Reset();
  Application::Reset();
  Input::current = &input_;
}

Engine::~Engine() {
  // Another engine may have taken over the pointer since, so only this engine's own registration
  // is cleared.
  if (Input::current == &input_) Input::current = nullptr;
}

void Engine::Frame(double realSeconds) {
  if (paused_) return;
  Time::BeginFrame(realSeconds);
  input_.BeginFrame();
  if (inputSource_ != nullptr) inputSource_->Poll(input_);

  scene_.RunStarts();
  scene_.RunUpdates();
  scene_.RunRoutines();
  StepFixed();
  scene_.RunLateUpdates();
  scene_.FlushDestroyed();

  if (!DrawDue()) return;
  scene_.RunWillRenders();
  Renderer& renderer = renderer_ != nullptr ? *renderer_ : nullRenderer_;
  renderer.Render(scene_, Camera::main());
  ++framesDrawn_;
}

bool Engine::DrawDue() {
  if (!drawing_) return false;
  int rate = Application::targetDrawRate();
  // Rounds to the nearest whole interval: 60 over 24 gives (60 + 12) / 24 = 3, while 45 gives 1
  // and draws every frame.
  int interval = rate > 0 && rate < targetFrameRate_ ? (targetFrameRate_ + rate / 2) / rate : 1;
  if (++framesSinceDraw_ < interval) return false;
  framesSinceDraw_ = 0;
  return true;
}

void Engine::StepFixed() {
  fixedStepsLastFrame_ = 0;
  double step = Time::state.fixedDeltaTime;
  fixedAccumulator_ += Time::state.deltaTime;
  while (fixedAccumulator_ + STEP_EPSILON >= step) {
    if (fixedStepsLastFrame_ == MAX_FIXED_STEPS_PER_FRAME) {
      fixedAccumulator_ = 0;
      break;
    }
    fixedAccumulator_ -= step;
    ++fixedStepsLastFrame_;
    if (fixedStepper_ != nullptr) fixedStepper_->FixedStep(static_cast<float>(step));
  }
  // STEP_EPSILON can let a step run a hair early, leaving a tiny negative remainder.
  if (fixedAccumulator_ < 0) fixedAccumulator_ = 0;
}

void Engine::SetPaused(bool paused) {
  if (paused_ == paused) return;
  paused_ = paused;
  scene_.NotifyPause(paused);
}

}  // namespace engine
