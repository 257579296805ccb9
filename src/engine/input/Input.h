#pragma once
#include <string>
#include <vector>

#include "engine/input/InputState.h"

namespace engine {

class Engine;

// This frame's input, readable from anywhere. Touch positions are screen pixels, origin
// bottom-left. Without a running engine everything reads as "no input".
class Input {
 public:
  static int touchCount() { return static_cast<int>(Current().touches.size()); }
  // A default touch (finger -1, Canceled) when the index is out of range.
  static const Touch& GetTouch(int index);
  static const std::vector<Touch>& touches() { return Current().touches; }

  static bool GetKeyDown(KeyCode key) { return Test(Current().keysDown, key); }
  static bool GetKeyUp(KeyCode key) { return Test(Current().keysUp, key); }
  static bool GetKey(KeyCode key) { return Test(Current().keysHeld, key); }
  // Some key went down or is held this frame.
  static bool anyKey() { return Current().keysDown.any() || Current().keysHeld.any(); }
  // Escape or Left Arrow went down this frame: the phone's back key.
  static bool BackKeyDown() { return GetKeyDown(KeyCode::Escape) || GetKeyDown(KeyCode::LeftArrow); }

  static Vector3 acceleration() { return Current().acceleration; }
  static Vector2 mouseScrollDelta() { return Current().mouseScrollDelta; }
  static const std::string& inputString() { return Current().inputString; }

 private:
  friend class Engine;
  // Asked many times a frame: the running engine's state without a call.
  static const InputState& Current() { return current != nullptr ? *current : None(); }
  static const InputState& None();
  static bool Test(const std::bitset<KEY_CODE_LIMIT>& keys, KeyCode key) {
    return InputState::InRange(key) && keys.test(static_cast<std::size_t>(key));
  }
  static inline const InputState* current = nullptr;
};

}  // namespace engine
