/*
 * Works out the costs, attack and damage rate of a follower kind from its clamped unlock order,
 * the level and the player's multipliers. Levels are first turned into a 64-bit count starting at
 * 1, and BuyCost is the base that both the level-up cost and the attack scale. Attack, Dps and
 * NextLevelDps share Kept, which recalculates a stored result only when one of its inputs has
 * changed.
 */
#include "companions/FollowerModel.h"

#include <algorithm>
#include <bit>

#include "core/PlayerPrefSO.h"

namespace driftline {

namespace {
constexpr float LEVEL_UP_COST_FACTOR = 1.1f;
constexpr float ATTACK_SPEED_SLOPE = -1.8f;
constexpr int32_t ATTACK_DIVISOR = 5000;
}  // namespace

int32_t FollowerModel::UnlockOrder() const { return std::clamp(unlock_order, MIN_UNLOCK_ORDER, MAX_UNLOCK_ORDER); }

// The widening happens before the addition, so level 2147483647 gives 2147483648 instead of
// overflowing; level -3 gives 1.
int64_t FollowerModel::LevelCount(int level) { return std::max<int64_t>(level, 0) + 1; }

BigDouble FollowerModel::BuyCost() const {
  const int32_t order = UnlockOrder();
  if (order != keptCostOrder_) {
    // Order 2 costs 2^10 × 100 = 102400.
    keptBuyCost_ = BigDouble::Pow(BigDouble(order), 10) * BigDouble(100.0);
    keptCostOrder_ = order;
  }
  return keptBuyCost_;
}

BigDouble FollowerModel::LevelUpCost(int level) const {
  const int64_t count = LevelCount(level);
  const int32_t order = UnlockOrder();
  if (count != keptLevelUpCost_.levelCount || order != keptLevelUpCost_.order) {
    // The exponent is the count, not the level: order 1 at level 0 costs 100 × 1.1, about 110.
    keptLevelUpCost_ = {count, order,
                        BuyCost() * BigDouble::Pow(BigDouble(static_cast<double>(LEVEL_UP_COST_FACTOR)), count)};
  }
  return keptLevelUpCost_.cost;
}

BigDouble FollowerModel::Attack(int level) const { return AttackAt(LevelCount(level)); }

BigDouble FollowerModel::AttackAt(int64_t levelCount) const { return Kept(levelCount).attack; }

const FollowerModel::KeptAttack& FollowerModel::Kept(int64_t levelCount) const {
  float reborn = 1;
  float collection = 1;
  if (playerPrefSO != nullptr) {
    reborn = playerPrefSO->userModel.RebornAttackMultiplier();
    collection = playerPrefSO->userModel.FishCollectedAttackMultiplier() + 1.0f;
  }
  const int32_t order = UnlockOrder();
  // Neighbouring counts land in different slots, 5 in slot 1 and 6 in slot 0, so the two lookups
  // of NextLevelDps don't overwrite each other.
  KeptAttack& kept = keptAttacks_[static_cast<std::size_t>(levelCount & 1)];
  const auto rebornBits = std::bit_cast<std::uint32_t>(reborn);
  const auto collectionBits = std::bit_cast<std::uint32_t>(collection);
  if (kept.levelCount != levelCount || kept.order != order || kept.reborn != rebornBits ||
      kept.collection != collectionBits) {
    const BigDouble attack = WorkOutAttack(levelCount, order, reborn, collection);
    kept = {levelCount,     order,  rebornBits,
            collectionBits, attack, attack / BigDouble(static_cast<double>(AttackSpeed()))};
  }
  return kept;
}

BigDouble FollowerModel::WorkOutAttack(int64_t levelCount, int32_t order, float reborn, float collection) const {
  // The division is between integers and drops the fraction: order 3 gives 1666, and orders from
  // 2501 up give 1. The clamp to 5000 keeps it from reaching 0.
  const double divisor = static_cast<double>(ATTACK_DIVISOR / order);
  return BuyCost() * BigDouble(static_cast<double>(levelCount)) * BigDouble(static_cast<double>(reborn)) *
         BigDouble(static_cast<double>(collection)) / BigDouble(divisor);
}

float FollowerModel::AttackSpeed() const {
  // Order 1 gives 0.7 and order 5000 just under 2.5, so the interval stays positive and can be
  // divided by.
  return (ATTACK_SPEED_SLOPE / static_cast<float>(UnlockOrder())) + 2.0f + 0.5f;
}

BigDouble FollowerModel::Dps(int level) const { return Kept(LevelCount(level)).dps; }

BigDouble FollowerModel::NextLevelDps(int level) const {
  const int64_t count = LevelCount(level);
  return (AttackAt(count + 1) - AttackAt(count)) / BigDouble(static_cast<double>(AttackSpeed()));
}

}  // namespace driftline
