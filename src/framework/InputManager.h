#pragma once
#include "engine/scene/Component.h"
#include "primitives/GameEvents.h"

namespace engine {
class EventSystem;
}

namespace driftline {

// Turns each frame's touches into the pointer channels, leaving touches over on-screen
// controls to the controls: began raises mouseDownEvent with the new-touch flag, moved
// raises it without, ended raises mouseUpEvent; stationary and cancelled touches raise
// nothing. The payload is the screen position, the flag and the finger id. The mouse is not read.
class InputManager : public engine::ComponentOf<InputManager> {
 public:
  Vector2BoolIntGameEvent* mouseDownEvent = nullptr;
  Vector2BoolIntGameEvent* mouseUpEvent = nullptr;
  // The controls' event system; nullptr: EventSystem::current() of the frame.
  engine::EventSystem* eventSystem = nullptr;

 protected:
  void Update() override;
};

}  // namespace driftline
