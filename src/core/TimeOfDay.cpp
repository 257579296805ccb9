#include "core/TimeOfDay.h"

namespace driftline {

TimeOfDay TimeOfDayAt(const engine::DateTime& localTime) {
  // Shifting the clock back six hours puts 06:00 at midnight, so the halves of the shifted
  // day are day and night.
  const int hour = localTime.AddSeconds(-6.0 * 3600).Hour();
  return hour / 12 == 0 ? TimeOfDay::Day : TimeOfDay::Night;
}

std::string_view TimeOfDayName(TimeOfDay timeOfDay) {
  switch (timeOfDay) {
    case TimeOfDay::Day: return "Day";
    case TimeOfDay::Night: return "Night";
  }
  return {};
}

std::optional<TimeOfDay> TimeOfDayFromName(std::string_view name) {
  if (name == "Day") return TimeOfDay::Day;
  if (name == "Night") return TimeOfDay::Night;
  return std::nullopt;
}

}  // namespace driftline
