#pragma once
#include <cstdint>
#include <string>

#include "core/Model.h"

namespace engine {
class Sprite;
}

namespace driftline {

// One perk of the catalogue (authored content). A multiplier or rate field takes part only
// when it is greater than 0; a perk leaves the fields it does not use at 0.
struct PerkModel : Model {
  std::string description;  // localisation key of the perk's text
  bool isAdsPerk = false;  // granted by the bird for a video, never sold
  int32_t gemCost = 0;
  float duration = 0;  // seconds; 0 makes the perk instant
  int32_t chanceOfGetting = 0;  // weight in per cent in the bird's draw
  const engine::Sprite* icon = nullptr;  // gem shop picture (not owned)
  const engine::Sprite* activeIcon = nullptr;  // HUD countdown picture (not owned)
  float instantGem = 0;
  float instantLevelUpCostTimesGold = 0;  // a multiple of the alpaca's current level-up cost
  float alpacaAttackMultiplier = 0;
  float followerAttackMultiplier = 0;
  float goldMultiplier = 0;
  float alpacaAttacksPerSecond = 0;
  float idleGoldMultiplier = 0;
  bool bossFishesNoPullBack = false;
  float rareCatchChanceMultiplier = 0;

  bool IsInstant() const;
};

}  // namespace driftline
