#pragma once
#include "engine/scene/Component.h"
#include "framework/GameEvents.h"

namespace driftline {

// Stands in for the framework's InputManager until it is part of the build: every frame it
// turns touches that are not over a control into the pointer-down and pointer-up channels
// (began: down with the new-touch flag, moved: down without it, ended: up).
class TouchChannelBridge : public engine::ComponentOf<TouchChannelBridge> {
 public:
  Vector2BoolIntGameEvent* mouseDownEvent = nullptr;
  Vector2BoolIntGameEvent* mouseUpEvent = nullptr;

 protected:
  void Update() override;
};

}  // namespace driftline
