#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace driftline {

// The five fishing areas, in the order the stage ladder visits them. Stored and compared by
// number; the value names double as the localisation keys of the area names.
enum class FishLocation : int32_t {
  PacificOcean = 0,
  NileRiver = 1,
  Swamp = 2,
  SeaOfJapan = 3,
  Arctic = 4,
};

inline constexpr int FISH_LOCATION_COUNT = 5;

inline constexpr bool IsValidFishLocation(int32_t value) { return value >= 0 && value < FISH_LOCATION_COUNT; }

// "PacificOcean" … "Arctic"; "" for a value outside the enumeration.
std::string_view FishLocationName(FishLocation location);
// The value of a name written by FishLocationName, or nullopt.
std::optional<FishLocation> FishLocationFromName(std::string_view name);

}  // namespace driftline
