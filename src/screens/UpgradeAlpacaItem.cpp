/*
 * Fills the alpaca row from the player's record: level, base pull amount, then either the
 * top-level look or the next gain and its cost. Init rebuilds all of it from the record, and
 * RaiseLevel is the step the base class runs for a paid press.
 */
#include "screens/UpgradeAlpacaItem.h"

#include <fmt/format.h>

#include "core/GameStateSO.h"
#include "core/PlayerPrefSO.h"

namespace driftline {

// Levels count from zero, so a MAX_LEVEL of 50 would make 49 the last.
bool UpgradeAlpacaItem::AtTopLevel() const { return playerPrefSO->userModel.Level() >= GameStateSO::MAX_LEVEL - 1; }

BigDouble UpgradeAlpacaItem::NextLevelCost() const { return playerPrefSO->userModel.LevelUpCost(); }

void UpgradeAlpacaItem::Init() {
  const UserModel& user = playerPrefSO->userModel;
  const int level = user.Level();
  const BigDouble now(user.GetBaseAttack(level));
  ShowLevel(level);
  attackBuffer_.clear();
  attackBuffer_ += Localized("pull amount");
  attackBuffer_ += ": ";
  AppendAmount(now, attackBuffer_);
  attackBuffer_ += Localized("Metres");
  SetText(attackText, attackBuffer_);
  if (AtTopLevel()) {
    ShowTopLevel();
    return;
  }
  const BigDouble next(user.GetBaseAttack(level + 1));
  nextBuffer_.clear();
  nextBuffer_ += '+';
  // Shows only the gain: 12 now and 15 next give "+3".
  AppendAmount(next - now, nextBuffer_);
  nextBuffer_ += Localized("Metres");
  SetText(nextLevelAttackText, nextBuffer_);
  ShowCost(NextLevelCost());
}

void UpgradeAlpacaItem::RaiseLevel() {
  UserModel& user = playerPrefSO->userModel;
  user.SetLevel(user.Level() + 1);
  if (updateLevelEvent != nullptr) updateLevelEvent->Raise();
}

}  // namespace driftline
