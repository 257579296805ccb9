#pragma once
#include "engine/input/InputState.h"

namespace engine {

// Where a frame's input comes from: the window, or a script in tests. The engine calls
// Poll once at the start of every frame after clearing the state's per-frame parts.
class InputSource {
 public:
  virtual ~InputSource() = default;
  virtual void Poll(InputState& state) = 0;
};

}  // namespace engine
