#pragma once
#include "engine/scene/Vector.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// One finger in one frame. position is in screen pixels with the origin at the bottom-left
// corner and y growing upwards (as Camera::ScreenToWorldPoint expects).
struct Touch {
  int fingerId = -1;
  Vector2 position;
  Vector2 deltaPosition;  // movement since the previous frame; zero when it began
  TouchPhase phase = TouchPhase::Canceled;
};

}  // namespace engine
