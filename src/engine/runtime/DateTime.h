#pragma once
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

enum class DateTimeKind { Unspecified, Utc, Local };

// A length of time in 100-ns ticks.
struct TimeSpan {
  int64_t ticks = 0;

  static constexpr int64_t TICKS_PER_MILLISECOND = 10'000;
  static constexpr int64_t TICKS_PER_SECOND = 10'000'000;
  static constexpr int64_t TICKS_PER_MINUTE = 60 * TICKS_PER_SECOND;
  static constexpr int64_t TICKS_PER_HOUR = 60 * TICKS_PER_MINUTE;
  static constexpr int64_t TICKS_PER_DAY = 24 * TICKS_PER_HOUR;

  // Rounded to the nearest tick; NaN gives zero, huge values saturate.
  static TimeSpan FromSeconds(double seconds);

  double TotalSeconds() const;
  double TotalMilliseconds() const;

  friend bool operator==(TimeSpan, TimeSpan) = default;
  friend auto operator<=>(TimeSpan, TimeSpan) = default;
};

// A calendar date and time of day: 100-ns ticks since 0001-01-01 00:00:00 on the proleptic
// Gregorian calendar, and a kind. A Local value holds the local wall-clock time and carries
// its UTC offset in minutes; Utc and Unspecified values carry offset 0.
// Valid years are 1 to 9999; arithmetic saturates at those ends instead of wrapping.
class DateTime {
 public:
  static constexpr int64_t MIN_TICKS = 0;
  static constexpr int64_t MAX_TICKS = 3'155'378'975'999'999'999;  // 9999-12-31 23:59:59.9999999
  static constexpr int MAX_OFFSET_MINUTES = 14 * 60;

  DateTime();  // 0001-01-01 00:00:00, Unspecified
  // Ticks and offset are clamped into range; the offset is kept for Local values only.
  DateTime(int64_t ticks, DateTimeKind kind, int utcOffsetMinutes = 0);

  // Fields out of range (month 13, 30 February, hour 24 ...) give nullopt.
  static std::optional<DateTime> TryFromParts(int year, int month, int day, int hour, int minute, int second,
                                              DateTimeKind kind, int utcOffsetMinutes = 0);
  // Like TryFromParts for fields known to be valid; invalid fields give DateTime().
  static DateTime FromParts(int year, int month, int day, int hour, int minute, int second, DateTimeKind kind,
                            int utcOffsetMinutes = 0);
  static DateTime UnixEpoch();  // 1970-01-01 00:00:00 UTC

  int64_t Ticks() const { return ticks_; }
  DateTimeKind Kind() const { return kind_; }
  int UtcOffsetMinutes() const { return offsetMinutes_; }

  int Year() const;
  int Month() const;
  int Day() const;
  int Hour() const;
  int Minute() const;
  int Second() const;
  int Millisecond() const;
  DateTime Date() const;  // midnight of the same calendar day, same kind and offset

  DateTime AddSeconds(double seconds) const;
  DateTime Add(TimeSpan span) const;

  // Utc stays as is; Local moves by its offset; Unspecified is taken as already UTC.
  DateTime ToUniversalTime() const;
  // Utc and Local values move to the given offset; Unspecified is taken as UTC.
  DateTime ToLocalTime(int utcOffsetMinutes) const;

  // 2021-03-04T10:11:12.1234567+08:00 (Local), 2021-03-04T10:11:12.1234567Z (Utc),
  // 2021-03-04T10:11:12.1234567 (Unspecified).
  std::string ToRoundTripString() const;
  // The same text appended to out (a save writes it into a kept field).
  void AppendRoundTripString(std::string& out) const;
  // MM/dd/yyyy HH:mm:ss of the wall-clock fields, whatever the kind.
  std::string ToInvariantString() const;

  // Reads yyyy-MM-ddTHH:mm:ss with an optional fraction (1 to 7 digits) and an optional
  // "Z" or ±HH:mm: the round-trip form, whatever its kind. The result is Local at the given
  // offset: a text with a zone is moved to it, a text without one is taken as local
  // wall-clock time already. An instant that has no wall-clock time at the offset (the
  // calendar's first hours east of UTC, its last hours west) stays at the zone it was
  // written with, so every value the writer writes reads back equal. nullopt for anything
  // else (garbage, out-of-range fields, trailing text); never throws.
  static std::optional<DateTime> Parse(std::string_view text, int localUtcOffsetMinutes);
  // Reads the invariant form MM/dd/yyyy HH:mm:ss as local wall-clock time at the offset.
  static std::optional<DateTime> ParseInvariant(std::string_view text, int localUtcOffsetMinutes);
  // Reads the date-times other systems send, each form with one meaning only:
  // yyyy-MM-dd, "T" or a blank, HH:mm with optional :ss and an optional fraction of 1 to 9
  // digits (below 100 ns dropped), then "Z", ±HH:mm or nothing; or the invariant form.
  // The result is as for Parse; nullopt for anything else.
  static std::optional<DateTime> ParseGeneral(std::string_view text, int localUtcOffsetMinutes);

  // Between instants: both are moved to UTC first when both carry a zone (Utc or Local);
  // when either is Unspecified the wall-clock ticks are compared as they are.
  friend TimeSpan operator-(DateTime a, DateTime b);
  friend bool operator==(DateTime a, DateTime b);
  friend std::strong_ordering operator<=>(DateTime a, DateTime b);

 private:
  int64_t ticks_ = 0;
  DateTimeKind kind_ = DateTimeKind::Unspecified;
  int offsetMinutes_ = 0;
};

}  // namespace engine
