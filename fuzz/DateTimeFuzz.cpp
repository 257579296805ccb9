// Date-time parsing: a text that parses, once written, parses back to the same value; the
// instant it names reads the same in every other zone where it is a valid date.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "engine/runtime/DateTime.h"

using engine::DateTime;
using engine::TimeSpan;

namespace {

bool Same(const DateTime& a, const DateTime& b) {
  return a.Ticks() == b.Ticks() && a.Kind() == b.Kind() && a.UtcOffsetMinutes() == b.UtcOffsetMinutes();
}

// Whether the instant has a wall-clock time at that offset between years 1 and 9999.
bool ShowsAt(const DateTime& value, int zoneMinutes) {
  const std::int64_t ticks = value.ToUniversalTime().Ticks() + zoneMinutes * TimeSpan::TICKS_PER_MINUTE;
  return ticks >= DateTime::MIN_TICKS && ticks <= DateTime::MAX_TICKS;
}

void RoundTrip(std::string_view text, int zoneMinutes) {
  const std::optional<DateTime> parsed = DateTime::Parse(text, zoneMinutes);
  if (!parsed) return;
  const std::string written = parsed->ToRoundTripString();
  const std::optional<DateTime> again = DateTime::Parse(written, zoneMinutes);
  driftline::fuzz::Check(again && Same(*again, *parsed), "a written date parses back equal", text, written);
  driftline::fuzz::Check(again->ToRoundTripString() == written, "a date read back writes the same text", written,
                         again->ToRoundTripString());
  for (int other : driftline::fuzz::ZONES_MINUTES) {
    if (!ShowsAt(*parsed, other)) continue;
    const std::optional<DateTime> elsewhere = DateTime::Parse(written, other);
    driftline::fuzz::Check(elsewhere && *elsewhere == *parsed && elsewhere->UtcOffsetMinutes() == other,
                           "a written date names the same instant in another zone", written,
                           elsewhere ? elsewhere->ToRoundTripString() : "(refused)");
  }
}

void InvariantRoundTrip(std::string_view text, int zoneMinutes) {
  const std::optional<DateTime> parsed = DateTime::ParseInvariant(text, zoneMinutes);
  if (!parsed) return;
  const std::string written = parsed->ToInvariantString();
  const std::optional<DateTime> again = DateTime::ParseInvariant(written, zoneMinutes);
  driftline::fuzz::Check(again && Same(*again, *parsed), "a written invariant date parses back equal", text, written);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (int zone : driftline::fuzz::ZONES_MINUTES) {
    RoundTrip(text, zone);
    InvariantRoundTrip(text, zone);
  }
  return 0;
}
