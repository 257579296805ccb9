#pragma once
#include <bitset>
#include <string>
#include <vector>

#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"
#include "engine/scene/Vector.h"

namespace engine {

// What the input source reported for one frame. The engine clears the per-frame parts
// before polling; capacity is kept, so steady input allocates nothing.
struct InputState {
  std::vector<Touch> touches;
  std::bitset<KEY_CODE_LIMIT> keysDown;  // went down this frame
  std::bitset<KEY_CODE_LIMIT> keysUp;  // went up this frame
  std::bitset<KEY_CODE_LIMIT> keysHeld;  // down at the end of this frame (kept across frames)
  Vector3 acceleration;  // in g; zero without an accelerometer (kept)
  Vector2 mouseScrollDelta;  // this frame
  std::string inputString;  // text typed this frame (UTF-8)

  void BeginFrame() {
    touches.clear();
    keysDown.reset();
    keysUp.reset();
    mouseScrollDelta = {};
    inputString.clear();
  }

  static bool InRange(KeyCode key) {
    int code = static_cast<int>(key);
    return code > 0 && code < KEY_CODE_LIMIT;
  }
  void PressKey(KeyCode key) {
    if (!InRange(key)) return;
    keysDown.set(static_cast<std::size_t>(key));
    keysHeld.set(static_cast<std::size_t>(key));
  }
  void ReleaseKey(KeyCode key) {
    if (!InRange(key)) return;
    keysUp.set(static_cast<std::size_t>(key));
    keysHeld.reset(static_cast<std::size_t>(key));
  }
};

}  // namespace engine
