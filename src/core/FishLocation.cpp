/*
 * Turns fishing areas into names and back through one table indexed by enum value, so its entries
 * must stay in the enum's order.
 */
#include "core/FishLocation.h"

#include <array>

namespace driftline {

namespace {
constexpr std::array<std::string_view, FISH_LOCATION_COUNT> NAMES = {"PacificOcean", "NileRiver", "Swamp", "SeaOfJapan",
                                                                     "Arctic"};
}

std::string_view FishLocationName(FishLocation location) {
  const auto index = static_cast<int32_t>(location);
  return IsValidFishLocation(index) ? NAMES[static_cast<size_t>(index)] : std::string_view();
}

std::optional<FishLocation> FishLocationFromName(std::string_view name) {
  for (size_t i = 0; i < NAMES.size(); ++i) {
    // The match is exact, including case, so an empty name finds nothing.
    if (NAMES[i] == name) return static_cast<FishLocation>(i);
  }
  return std::nullopt;
}

}  // namespace driftline
