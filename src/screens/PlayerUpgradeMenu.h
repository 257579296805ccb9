#pragma once
#include "framework/Menu.h"

namespace driftline {

class RebornItem;
class UpgradeAlpacaItem;
class UpgradeFishingRodItem;

// The screen on which gold buys the alpaca's own upgrades: its level, the fishing rod's
// level, and the way to the reborn dialogs.
class PlayerUpgradeMenu : public engine::ComponentOf<PlayerUpgradeMenu, Menu> {
 public:
  UpgradeAlpacaItem* upgradeAlpacaItem = nullptr;
  UpgradeFishingRodItem* upgradeFishingRodItem = nullptr;
  RebornItem* rebornItem = nullptr;

  using Menu::OpenMenu;
  void OpenMenu() override;
  void UpdateLocalization() override { Refresh(); }
  // Every row again, from the record as it is now.
  void Refresh();
};

}  // namespace driftline
