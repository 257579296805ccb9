#pragma once
#include "screens/UpgradeItem.h"

namespace driftline {

// The alpaca's level on the upgrade screen: the base pull amount now, the gain of the next
// level and its cost.
class UpgradeAlpacaItem : public engine::ComponentOf<UpgradeAlpacaItem, UpgradeItem> {
 public:
  using ComponentOf::ComponentOf;

  GameEvent* updateLevelEvent = nullptr;

  void Init() override;
  BigDouble NextLevelCost() const override;
  bool AtTopLevel() const override;

 protected:
  void RaiseLevel() override;
};

}  // namespace driftline
