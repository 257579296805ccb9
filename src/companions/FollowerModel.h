#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "companions/FollowerSkinModel.h"
#include "core/Model.h"
#include "primitives/BigDouble.h"

namespace engine {
class Sprite;
}

namespace driftline {

class PlayerPrefSO;

// One follower kind (authored content). Every number of the kind follows from its unlock
// order u, the level and the record's reborn and fish-collection multipliers.
struct FollowerModel : Model {
  static constexpr int32_t MIN_UNLOCK_ORDER = 1;
  static constexpr int32_t MAX_UNLOCK_ORDER = 5000;

  // The record the formulas read; without one they count no reborn and no fish bonus.
  const PlayerPrefSO* playerPrefSO = nullptr;
  std::string localized_name;  // localisation key of the name
  // Portraits of an owned kind and of one not yet bought: files under assets/sprites and
  // the sprites loaded from them by the composition (not owned).
  std::string spriteFile;
  std::string inactiveSpriteFile;
  const engine::Sprite* sprite = nullptr;
  const engine::Sprite* inactiveSprite = nullptr;
  int32_t unlock_order = 1;
  FollowerSkinModel followerSkinModel;

  // u^10 × 100.
  BigDouble BuyCost() const;
  // Gold to go from level to level + 1: BuyCost × 1.1^(level + 1).
  BigDouble LevelUpCost(int level) const;
  // One hit at level, before perks: BuyCost × (level + 1) × reborn × (collection + 1) ÷ (5000 div u).
  BigDouble Attack(int level) const;
  // Seconds between two hits: 2.5 − 1.8 ÷ u.
  float AttackSpeed() const;
  BigDouble Dps(int level) const;
  BigDouble NextLevelDps(int level) const;

  // u held to 1…5000: outside it the divisor 5000 div u reaches 0 and the interval turns
  // infinite or negative, so a stray order counts as its nearest end.
  int32_t UnlockOrder() const;
  // Levels below 0 (a damaged record) count as 0, so no amount turns negative.
  static int64_t LevelCount(int level);

 private:
  // Attack for level + 1 given as a 64-bit count, so the top of int still has a next level.
  BigDouble AttackAt(int64_t levelCount) const;
  BigDouble WorkOutAttack(int64_t levelCount, int32_t order, float reborn, float collection) const;

  // The damage per second of every owned follower is summed once a second and the spending
  // choice weighs a level against the next one, so the last results are kept with every
  // input they were worked out from: the unlock order, the level, and for the attack the
  // record's reborn multiplier and its fish-collection multiplier. A result is used only
  // when all of them are the same again (the multipliers compared bit for bit), so a level
  // bought, a reborn, a new species or a changed order makes it be worked out anew, to the
  // same bits.
  struct KeptAttack {
    int64_t levelCount = 0;  // 0: nothing kept (counts start at 1)
    int32_t order = 0;
    std::uint32_t reborn = 0;
    std::uint32_t collection = 0;
    BigDouble attack;
    BigDouble dps;
  };
  struct KeptCost {
    int64_t levelCount = 0;
    int32_t order = 0;
    BigDouble cost;
  };
  const KeptAttack& Kept(int64_t levelCount) const;
  // Two, by the count's parity: a level and the next one are asked for together.
  mutable std::array<KeptAttack, 2> keptAttacks_{};
  mutable KeptCost keptLevelUpCost_;
  mutable int32_t keptCostOrder_ = 0;  // 0: no cost kept (orders start at 1)
  mutable BigDouble keptBuyCost_;
};

}  // namespace driftline
