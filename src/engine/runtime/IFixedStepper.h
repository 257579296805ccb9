#pragma once

namespace engine {

// Called by the engine once per fixed step (Time::fixedDeltaTime of scaled time), after
// the frame's routines and before LateUpdate. Physics2D implements it.
class IFixedStepper {
 public:
  virtual ~IFixedStepper() = default;
  virtual void FixedStep(float fixedDeltaTime) = 0;
};

}  // namespace engine
