#include "screens/AreaTransitionMenu.h"

#include "core/GameStateSO.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "localization/LocalizationService.h"

namespace driftline {

void AreaTransitionMenu::OpenMenu() {
  if (gameStateSO == nullptr || gameStateSO->currentFishLocation == currentFishLocation) {
    // The manager listed the screen as opened before asking it to open; it never showed,
    // so it leaves the list again (it would otherwise take the back key from the menus
    // under it).
    Menu::CloseMenu();
    if (areaTransitionFinishedEvent != nullptr) areaTransitionFinishedEvent->Raise();
    return;
  }
  currentFishLocation = gameStateSO->currentFishLocation;
  ShowLocationName();
  Menu::OpenMenu();
}

void AreaTransitionMenu::ChangeArea() {
  // Closed first: the next location change opens it afresh and its animation starts over.
  Menu::CloseMenu();
  if (areaTransitionFinishedEvent != nullptr) areaTransitionFinishedEvent->Raise();
}

void AreaTransitionMenu::UpdateLocalization() {
  Menu::UpdateLocalization();
  if (gameObject().activeSelf()) ShowLocationName();
}

std::string AreaTransitionMenu::UpperCase(std::string_view text) {
  std::string result(text);
  for (char& c : result) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return result;
}

void AreaTransitionMenu::ShowLocationName() {
  if (locationText == nullptr) return;
  const LocalizationService* service = localization != nullptr ? localization : LocalizationService::Instance();
  std::string_view key = FishLocationName(currentFishLocation);
  locationText->SetText(service != nullptr ? UpperCase(service->GetTextByKey(key)) : UpperCase(key));
}

}  // namespace driftline
