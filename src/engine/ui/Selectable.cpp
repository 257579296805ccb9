#include "engine/ui/Selectable.h"

#include "engine/scene/CloneMap.h"
#include "engine/ui/Widget.h"

namespace engine {

// A copy starts unpressed: the finger is on the original.
Selectable::Selectable(const Selectable& other)
    : UiBehaviour(other), interactable(other.interactable), targetGraphic(other.targetGraphic), colors(other.colors) {}

void Selectable::OnPointerDown(const PointerEvent&) {
  if (!IsInteractable()) return;
  pressed_ = true;
  UpdateVisualState();
}

void Selectable::OnPointerUp(const PointerEvent&) {
  pressed_ = false;
  UpdateVisualState();
}

void Selectable::UpdateVisualState() {
  if (targetGraphic == nullptr) return;
  if (!interactable) {
    targetGraphic->tint = colors.disabledColor;
  } else if (pressed_) {
    targetGraphic->tint = colors.pressedColor;
  } else {
    targetGraphic->tint = colors.normalColor;
  }
}

void Selectable::OnEnable() { UpdateVisualState(); }

void Selectable::OnDisable() {
  pressed_ = false;
  UpdateVisualState();
}

void Selectable::LateUpdate() { UpdateVisualState(); }

void Selectable::RemapReferences(const CloneMap& map) { map.Remap(targetGraphic); }

}  // namespace engine
