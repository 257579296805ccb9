/*
 * Plays the queued script into one frame's state, emptying each queue so that nothing is delivered
 * twice.
 */
#include "engine/input/ScriptedInput.h"

namespace engine {

void ScriptedInput::Poll(InputState& state) {
  touches_.Emit(state.touches);
  // Releases come before presses, so a key pressed in two successive frames ends the second one
  // held.
  for (KeyCode key : autoRelease_) state.ReleaseKey(key);
  autoRelease_.clear();
  for (KeyCode key : released_) state.ReleaseKey(key);
  released_.clear();
  for (KeyCode key : held_) state.PressKey(key);
  held_.clear();
  for (KeyCode key : pressed_) {
    state.PressKey(key);
    autoRelease_.push_back(key);
  }
  pressed_.clear();
  state.acceleration = acceleration_;
  state.mouseScrollDelta = scroll_;
  scroll_ = {};
  state.inputString = text_;
  text_.clear();
}

}  // namespace engine
