#pragma once
#include <cstdint>

namespace driftline {

// Stored and compared by number; the value names double as localisation keys.
enum class Rarity : int32_t {
  Common = 0,
  Uncommon = 1,
  Rare = 2,
  Epic = 3,
  Lengendary = 4,
};

inline constexpr int RARITY_COUNT = 5;

inline constexpr bool IsValidRarity(int32_t value) { return value >= 0 && value < RARITY_COUNT; }

}  // namespace driftline
