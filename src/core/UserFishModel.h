#pragma once
#include <cstdint>

namespace driftline {

// One species of the player's fish collection.
struct UserFishModel {
  int64_t fish_id = 0;
  float smallest_fish_collected = 0;
  float largest_fish_collected = 0;
  int64_t number_collected = 0;
  int32_t rarity_star = 0;  // the Rarity recorded at the first catch
};

}  // namespace driftline
