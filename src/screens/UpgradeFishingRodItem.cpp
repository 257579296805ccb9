/*
 * Fills the fishing-rod row from the player's record, turning the rod's multiplier into per cent.
 * Below the top level it adds the gain and cost of the next level, and RaiseLevel moves the record
 * up one when the base class has accepted a press.
 */
#include "screens/UpgradeFishingRodItem.h"

#include "core/GameStateSO.h"
#include "core/PlayerPrefSO.h"

namespace driftline {

bool UpgradeFishingRodItem::AtTopLevel() const {
  return playerPrefSO->userModel.FishingRodLevel() >= GameStateSO::MAX_FISHING_ROD_LEVEL - 1;
}

BigDouble UpgradeFishingRodItem::NextLevelCost() const { return playerPrefSO->userModel.FishingRodLevelUpCost(); }

void UpgradeFishingRodItem::Init() {
  const int level = playerPrefSO->userModel.FishingRodLevel();
  const BigDouble now = UserModel::GetFishingRodAttackMultiplier(level);
  const BigDouble hundred(100.0);
  ShowLevel(level);
  attackBuffer_.clear();
  attackBuffer_ += '+';
  // The multiplier is a fraction: 0.25 reads "+25%".
  AppendAmount(now * hundred, attackBuffer_);
  attackBuffer_ += "% ";
  attackBuffer_ += Localized("pull amount");
  SetText(attackText, attackBuffer_);
  if (AtTopLevel()) {
    ShowTopLevel();
    return;
  }
  // Reached only below the top level, so level + 1 is still a valid index.
  const BigDouble next = UserModel::GetFishingRodAttackMultiplier(level + 1);
  nextBuffer_.clear();
  nextBuffer_ += '+';
  // The gain is in percentage points: from 0.25 to 0.3 shows "+5%", not the relative growth.
  AppendAmount((next - now) * hundred, nextBuffer_);
  nextBuffer_ += '%';
  SetText(nextLevelAttackText, nextBuffer_);
  ShowCost(NextLevelCost());
}

void UpgradeFishingRodItem::RaiseLevel() {
  UserModel& user = playerPrefSO->userModel;
  user.SetFishingRodLevel(user.FishingRodLevel() + 1);
  if (levelUpFishingRodEvent != nullptr) levelUpFishingRodEvent->Raise();
}

}  // namespace driftline
