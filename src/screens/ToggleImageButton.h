#pragma once
#include "engine/scene/Component.h"

namespace engine {
class GameObject;
}

namespace driftline {

// A button look with two icons, one shown for on and one for off. Its owner decides the
// state; the button holds none of its own.
class ToggleImageButton : public engine::ComponentOf<ToggleImageButton> {
 public:
  engine::GameObject* onIcon = nullptr;
  engine::GameObject* offIcon = nullptr;

  void SetIsOn(bool isOn);

  void RemapReferences(const engine::CloneMap& map) override;
};

}  // namespace driftline
