#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/runtime/DateTime.h"

namespace driftline {

// When a species bites. Stored and compared by number; the names are localisation keys.
enum class TimeOfDay : int32_t {
  Day = 0,
  Night = 1,
};

inline constexpr int TIME_OF_DAY_COUNT = 2;

// Day from 06:00 to 17:59 of the wall-clock time, Night from 18:00 to 05:59.
TimeOfDay TimeOfDayAt(const engine::DateTime& localTime);

// "Day" or "Night"; "" for a value outside the enumeration.
std::string_view TimeOfDayName(TimeOfDay timeOfDay);
std::optional<TimeOfDay> TimeOfDayFromName(std::string_view name);

}  // namespace driftline
