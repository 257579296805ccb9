/*
 * Switches between two icon objects so that one is active while the other is not; either may be
 * missing.
 */
#include "screens/ToggleImageButton.h"

#include "engine/scene/GameObject.h"

namespace driftline {

void ToggleImageButton::SetIsOn(bool isOn) {
  if (onIcon != nullptr) onIcon->SetActive(isOn);
  if (offIcon != nullptr) offIcon->SetActive(!isOn);
}

void ToggleImageButton::RemapReferences(const engine::CloneMap& map) {
  map.Remap(onIcon);
  map.Remap(offIcon);
}

}  // namespace driftline
