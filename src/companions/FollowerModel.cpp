#include "companions/FollowerModel.h"

#include <algorithm>

#include "core/PlayerPrefSO.h"

namespace driftline {

namespace {
constexpr float LEVEL_UP_COST_FACTOR = 1.1f;
constexpr float ATTACK_SPEED_SLOPE = -1.8f;
constexpr int32_t ATTACK_DIVISOR = 5000;
}  // namespace

int32_t FollowerModel::UnlockOrder() const { return std::clamp(unlock_order, MIN_UNLOCK_ORDER, MAX_UNLOCK_ORDER); }

int64_t FollowerModel::LevelCount(int level) { return std::max<int64_t>(level, 0) + 1; }

BigDouble FollowerModel::BuyCost() const { return BigDouble::Pow(BigDouble(UnlockOrder()), 10) * BigDouble(100.0); }

BigDouble FollowerModel::LevelUpCost(int level) const {
  return BuyCost() * BigDouble::Pow(BigDouble(static_cast<double>(LEVEL_UP_COST_FACTOR)), LevelCount(level));
}

BigDouble FollowerModel::Attack(int level) const { return AttackAt(LevelCount(level)); }

BigDouble FollowerModel::AttackAt(int64_t levelCount) const {
  float reborn = 1;
  float collection = 1;
  if (playerPrefSO != nullptr) {
    reborn = playerPrefSO->userModel.RebornAttackMultiplier();
    collection = playerPrefSO->userModel.FishCollectedAttackMultiplier() + 1.0f;
  }
  const double divisor = static_cast<double>(ATTACK_DIVISOR / UnlockOrder());
  return BuyCost() * BigDouble(static_cast<double>(levelCount)) * BigDouble(static_cast<double>(reborn)) *
         BigDouble(static_cast<double>(collection)) / BigDouble(divisor);
}

float FollowerModel::AttackSpeed() const {
  return (ATTACK_SPEED_SLOPE / static_cast<float>(UnlockOrder())) + 2.0f + 0.5f;
}

BigDouble FollowerModel::Dps(int level) const { return Attack(level) / BigDouble(static_cast<double>(AttackSpeed())); }

BigDouble FollowerModel::NextLevelDps(int level) const {
  const int64_t count = LevelCount(level);
  return (AttackAt(count + 1) - AttackAt(count)) / BigDouble(static_cast<double>(AttackSpeed()));
}

}  // namespace driftline
