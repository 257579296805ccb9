#pragma once
#include <cstdint>

#include "core/Rarity.h"

namespace driftline {

// The outcome of one catch roll.
struct FishData {
  int64_t fishID = 0;  // 0: the catalogue had no species to draw
  float fishSize = 0;  // length, rounded to three decimals
  Rarity fishRarity = Rarity::Common;
};

}  // namespace driftline
