// Date-time parsing: a text that parses, once written, parses back to the same value, and
// names the same instant read in any other zone (at that zone where the calendar reaches,
// else at its own). The general reader agrees with the round-trip and invariant readers on
// what they accept. The first bytes also make a value for the writer, whose text must read
// back equal in every zone.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "engine/runtime/DateTime.h"

using engine::DateTime;
using engine::DateTimeKind;
using engine::TimeSpan;

namespace {

bool Same(const DateTime& a, const DateTime& b) {
  return a.Ticks() == b.Ticks() && a.Kind() == b.Kind() && a.UtcOffsetMinutes() == b.UtcOffsetMinutes();
}

std::string Shown(const std::optional<DateTime>& value) { return value ? value->ToRoundTripString() : "(refused)"; }

// Whether the instant has a wall-clock time at that offset between years 1 and 9999; worked
// out on the raw ticks, as the value's own conversions saturate at those ends.
bool ShowsAt(const DateTime& value, int zoneMinutes) {
  const std::int64_t offset = value.Kind() == DateTimeKind::Local ? value.UtcOffsetMinutes() : 0;
  const std::int64_t ticks = value.Ticks() + (zoneMinutes - offset) * TimeSpan::TICKS_PER_MINUTE;
  return ticks >= DateTime::MIN_TICKS && ticks <= DateTime::MAX_TICKS;
}

// The written text of a zoned value, read at every zone.
void ReadsEverywhere(const DateTime& value, const std::string& written) {
  for (int zone : driftline::fuzz::ZONES_MINUTES) {
    const std::optional<DateTime> read = DateTime::Parse(written, zone);
    const bool atZone = read && (read->UtcOffsetMinutes() == zone || !ShowsAt(value, zone));
    driftline::fuzz::Check(read && *read == value && atZone, "a written date names the same instant in every zone",
                           written, Shown(read));
  }
}

void RoundTrip(std::string_view text, int zoneMinutes) {
  const std::optional<DateTime> parsed = DateTime::Parse(text, zoneMinutes);
  const std::optional<DateTime> general = DateTime::ParseGeneral(text, zoneMinutes);
  if (parsed) {
    driftline::fuzz::Check(general && Same(*general, *parsed), "the general reader reads the round-trip form alike",
                           text, Shown(general));
  }
  if (!general) return;
  const std::string written = general->ToRoundTripString();
  const std::optional<DateTime> again = DateTime::Parse(written, zoneMinutes);
  driftline::fuzz::Check(again && Same(*again, *general), "a written date parses back equal", text, written);
  driftline::fuzz::Check(again->ToRoundTripString() == written, "a date read back writes the same text", written,
                         again->ToRoundTripString());
  ReadsEverywhere(*general, written);
}

void InvariantRoundTrip(std::string_view text, int zoneMinutes) {
  const std::optional<DateTime> parsed = DateTime::ParseInvariant(text, zoneMinutes);
  if (!parsed) return;
  const std::optional<DateTime> general = DateTime::ParseGeneral(text, zoneMinutes);
  driftline::fuzz::Check(general && Same(*general, *parsed), "the general reader reads the invariant form alike", text,
                         Shown(general));
  const std::string written = parsed->ToInvariantString();
  const std::optional<DateTime> again = DateTime::ParseInvariant(written, zoneMinutes);
  driftline::fuzz::Check(again && Same(*again, *parsed), "a written invariant date parses back equal", text, written);
}

// Ticks, kind and offset from the first 11 bytes, each folded into its range.
std::optional<DateTime> ValueFrom(const std::uint8_t* data, std::size_t size) {
  if (size < 11) return std::nullopt;
  std::uint64_t ticks = 0;
  for (int i = 0; i < 8; ++i) ticks = ticks << 8 | data[i];
  const auto kind = static_cast<DateTimeKind>(data[8] % 3);
  const int offset = (data[9] << 8 | data[10]) % (2 * DateTime::MAX_OFFSET_MINUTES + 1) - DateTime::MAX_OFFSET_MINUTES;
  return DateTime(static_cast<std::int64_t>(ticks % (DateTime::MAX_TICKS + 1)), kind, offset);
}

void WriterRoundTrip(const DateTime& value) {
  const std::string written = value.ToRoundTripString();
  if (value.Kind() != DateTimeKind::Unspecified) return ReadsEverywhere(value, written);
  // Without a zone the text is the wall-clock time of whoever reads it.
  for (int zone : driftline::fuzz::ZONES_MINUTES) {
    const std::optional<DateTime> read = DateTime::Parse(written, zone);
    driftline::fuzz::Check(read && read->Ticks() == value.Ticks() && read->UtcOffsetMinutes() == zone,
                           "a date written without a zone reads as that wall-clock time", written, Shown(read));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (int zone : driftline::fuzz::ZONES_MINUTES) {
    RoundTrip(text, zone);
    InvariantRoundTrip(text, zone);
  }
  if (const std::optional<DateTime> value = ValueFrom(data, size)) WriterRoundTrip(*value);
  return 0;
}
