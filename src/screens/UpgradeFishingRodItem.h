#pragma once
#include "screens/UpgradeItem.h"

namespace driftline {

// The fishing rod's level on the upgrade screen: its per-cent multiplier on the pull amount,
// the gain of the next level and its cost, which leaves the range of a double past level 440.
class UpgradeFishingRodItem : public engine::ComponentOf<UpgradeFishingRodItem, UpgradeItem> {
 public:
  using ComponentOf::ComponentOf;

  GameEvent* levelUpFishingRodEvent = nullptr;

  void Init() override;
  BigDouble NextLevelCost() const override;
  bool AtTopLevel() const override;

 protected:
  void RaiseLevel() override;
};

}  // namespace driftline
