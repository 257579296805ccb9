/*
 * Refills the upgrade rows by calling Init on each when the screen opens or its localization is
 * updated; a null row is skipped.
 */
#include "screens/PlayerUpgradeMenu.h"

#include "screens/RebornItem.h"
#include "screens/UpgradeAlpacaItem.h"
#include "screens/UpgradeFishingRodItem.h"

namespace driftline {

void PlayerUpgradeMenu::OpenMenu() {
  Menu::OpenMenu();
  Refresh();
}

void PlayerUpgradeMenu::Refresh() {
  if (upgradeAlpacaItem != nullptr) upgradeAlpacaItem->Init();
  if (upgradeFishingRodItem != nullptr) upgradeFishingRodItem->Init();
  if (rebornItem != nullptr) rebornItem->Init();
}

}  // namespace driftline
