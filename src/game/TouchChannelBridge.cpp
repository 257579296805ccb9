/*
 * Polls the current touches each frame and raises them, with position and finger id, on whichever
 * of the two channels is set. Without an event system no touch counts as being over a control.
 */
#include "game/TouchChannelBridge.h"

#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"

namespace driftline {

void TouchChannelBridge::Update() {
  const int count = engine::Input::touchCount();
  engine::EventSystem* events = engine::EventSystem::current();
  for (int i = 0; i < count; ++i) {
    // Checked in every phase, so a finger that ends over a control raises no pointer-up here.
    if (events != nullptr && events->IsPointerOverGameObject(i)) continue;
    const engine::Touch& touch = engine::Input::GetTouch(i);
    switch (touch.phase) {
      case engine::TouchPhase::Began:
        if (mouseDownEvent != nullptr) mouseDownEvent->Raise(touch.position, true, touch.fingerId);
        break;
      case engine::TouchPhase::Moved:
        if (mouseDownEvent != nullptr) mouseDownEvent->Raise(touch.position, false, touch.fingerId);
        break;
      case engine::TouchPhase::Ended:
        if (mouseUpEvent != nullptr) mouseUpEvent->Raise(touch.position, true, touch.fingerId);
        break;
      default:
        break;
    }
  }
}

}  // namespace driftline
