/*
 * Flips a stored state on a tap and shows it by enabling or disabling the graphic, which is
 * updated before listeners run.
 */
#include "engine/ui/Toggle.h"

#include "engine/scene/CloneMap.h"
#include "engine/ui/Widget.h"

namespace engine {

void Toggle::SetIsOn(bool value) {
  if (value == isOn_) return;
  SetIsOnWithoutNotify(value);
  onValueChanged.Invoke(isOn_);
}

void Toggle::SetIsOnWithoutNotify(bool value) {
  isOn_ = value;
  ShowGraphic();
}

void Toggle::OnPointerClick(const PointerEvent&) {
  if (IsInteractable()) SetIsOn(!isOn_);
}

void Toggle::ShowGraphic() {
  if (graphic != nullptr) graphic->SetEnabled(isOn_);
}

void Toggle::OnEnable() {
  Selectable::OnEnable();
  // Brings the graphic into line with isOn_, since it may have been assigned after the state was
  // set.
  ShowGraphic();
}

void Toggle::RemapReferences(const CloneMap& map) {
  Selectable::RemapReferences(map);
  map.Remap(graphic);
}

}  // namespace engine
