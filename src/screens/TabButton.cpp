/*
 * Registers a tab with its group at start and passes clicks to it; the group answers by calling
 * SetTabActive on its tabs, true only for the clicked one.
 */
#include "screens/TabButton.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "screens/TabGroup.h"

namespace driftline {

void TabButton::Start() {
  image = GetComponent<engine::Image>();
  if (tabGroup != nullptr) tabGroup->AddTabButton(this);
}

void TabButton::OnDestroy() {
  // Takes the tab off the group's list, so a later click does not reach a destroyed tab. The
  // pointer is already null if the group went first.
  if (tabGroup != nullptr) tabGroup->RemoveTabButton(this);
  tabGroup = nullptr;
}

void TabButton::OnTabClick() {
  if (tabGroup != nullptr) tabGroup->OnTabClick(this);
}

void TabButton::SetTabActive(bool isActive) {
  if (image != nullptr) {
    if (isActive) {
      if (activeSprite != nullptr) image->sprite = activeSprite;
      image->color = engine::Color::White();
    } else if (inactiveSprite != nullptr) {
      image->sprite = inactiveSprite;
      // Restores only the opacity and keeps the image's tint.
      image->color = image->color.WithAlpha(1);
    } else {
      image->color = engine::Color::White().WithAlpha(DIMMED_ALPHA);
    }
  }
  const std::optional<engine::Color>& material = isActive ? activeTextMaterial : inactiveTextMaterial;
  // A state without a colour leaves the label as the other state coloured it.
  if (buttonText != nullptr && material.has_value()) buttonText->color = *material;
  for (engine::GameObject* panel : tabPanels) {
    if (panel != nullptr) panel->SetActive(isActive);
  }
}

void TabButton::RemapReferences(const engine::CloneMap& map) {
  map.Remap(tabGroup);
  map.Remap(tabPanels);
  map.Remap(buttonText);
  map.Remap(image);
}

}  // namespace driftline
