/*
 * Closes through the base menu, then marks the tutorial as shown in the profile.
 */
#include "screens/TutorialMenu.h"

#include "core/PlayerPrefSO.h"

namespace driftline {

void TutorialMenu::CloseMenu() {
  Menu::CloseMenu();
  if (playerPrefSO != nullptr) playerPrefSO->SetHasShownTutorial(true);
}

}  // namespace driftline
