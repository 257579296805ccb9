/*
 * Walks the touches of the frame and raises at most one of two pointer events for each touch that
 * no on-screen control claims.
 */
#include "framework/InputManager.h"

#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"

namespace driftline {

void InputManager::Update() {
  const std::vector<engine::Touch>& touches = engine::Input::touches();
  if (touches.empty()) return;
  engine::EventSystem* controls = eventSystem != nullptr ? eventSystem : engine::EventSystem::current();
  for (int i = 0; i < static_cast<int>(touches.size()); ++i) {
    // The controls answer by the touch's index in this frame's list.
    if (controls != nullptr && controls->IsPointerOverGameObject(i)) continue;
    // The payload carries fingerId and not i, because i is only a position in this frame's list.
    const engine::Touch& touch = touches[static_cast<std::size_t>(i)];
    switch (touch.phase) {
      case engine::TouchPhase::Began:
        if (mouseDownEvent != nullptr) mouseDownEvent->Raise(touch.position, true, touch.fingerId);
        break;
      case engine::TouchPhase::Moved:
        if (mouseDownEvent != nullptr) mouseDownEvent->Raise(touch.position, false, touch.fingerId);
        break;
      case engine::TouchPhase::Ended:
        // The flag is true here as well as for a new touch, so only the channel tells an end from
        // a start.
        if (mouseUpEvent != nullptr) mouseUpEvent->Raise(touch.position, true, touch.fingerId);
        break;
      case engine::TouchPhase::Stationary:
      case engine::TouchPhase::Canceled: break;
    }
  }
}

}  // namespace driftline
