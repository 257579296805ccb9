/*
 * Keeps a graphic's tint in step with the control's state. The setters go through StateChanged,
 * which skips a control that is off and leaves the repaint to OnEnable. The pointer, enable and
 * disable handlers repaint directly.
 */
#include "engine/ui/Selectable.h"

#include "engine/scene/CloneMap.h"
#include "engine/ui/Widget.h"

namespace engine {

// A copy starts unpressed: the finger is on the original.
Selectable::Selectable(const Selectable& other)
    : UiBehaviour(other),
      interactable_(other.interactable_),
      targetGraphic_(other.targetGraphic_),
      colors_(other.colors_) {}

void Selectable::SetInteractable(bool value) {
  if (value == interactable_) return;
  interactable_ = value;
  StateChanged();
}

void Selectable::SetTargetGraphic(Widget* graphic) {
  targetGraphic_ = graphic;
  StateChanged();
}

void Selectable::SetColors(const ColorBlock& colors) {
  colors_ = colors;
  StateChanged();
}

void Selectable::StateChanged() {
  if (isActiveAndEnabled()) UpdateVisualState();
}

void Selectable::OnPointerDown(const PointerEvent&) {
  if (!IsInteractable()) return;
  pressed_ = true;
  UpdateVisualState();
}

void Selectable::OnPointerUp(const PointerEvent&) {
  // Not tested for interactable: a control that stopped being interactable in mid-press must still
  // let go.
  pressed_ = false;
  UpdateVisualState();
}

void Selectable::UpdateVisualState() {
  if (targetGraphic_ == nullptr) return;
  // Disabled wins over pressed, so a held control greys out at once.
  if (!interactable_) {
    targetGraphic_->tint = colors_.disabledColor;
  } else if (pressed_) {
    targetGraphic_->tint = colors_.pressedColor;
  } else {
    targetGraphic_->tint = colors_.normalColor;
  }
}

void Selectable::OnEnable() { UpdateVisualState(); }

void Selectable::OnDisable() {
  // Without this, a control switched off under a finger could come back looking pressed.
  pressed_ = false;
  UpdateVisualState();
}

void Selectable::RemapReferences(const CloneMap& map) { map.Remap(targetGraphic_); }

}  // namespace engine
