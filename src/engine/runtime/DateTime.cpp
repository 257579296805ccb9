/*
 * Calendar arithmetic, text parsing and formatting for date-times held as wall-clock ticks since
 * 0001-01-01, plus a kind and, for Local values, an offset in minutes. Parts and parsed fields
 * become ticks through TicksFromParts, which checks their ranges, and the getters turn ticks back
 * into a civil date. Conversions, differences and comparisons go through InstantTicks, which takes
 * the offset out. Results pass through the DateTime constructor, which clamps them to the
 * calendar, so intermediate sums may lie outside it.
 */
#include "engine/runtime/DateTime.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {
namespace {

constexpr int64_t TICKS_PER_SECOND = TimeSpan::TICKS_PER_SECOND;
constexpr int64_t TICKS_PER_MINUTE = TimeSpan::TICKS_PER_MINUTE;
constexpr int64_t TICKS_PER_DAY = TimeSpan::TICKS_PER_DAY;
// Days from 0001-01-01 to 1970-01-01.
constexpr int64_t UNIX_EPOCH_DAYS = 719'162;

struct CivilDate {
  int year;
  int month;
  int day;
};

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's days_from_civil).
int64_t DaysFromCivil(int64_t y, int m, int d) {
  // The year is counted from March, so a leap day falls at its end and January and February belong
  // to the year before. 1970-01-01 becomes year 1969, era 4, year-of-era 369.
  y -= m <= 2 ? 1 : 0;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  // Day of the March-based year, 0 for 1 March. For 1 January m is 1, which gives (153 * 10 + 2) /
  // 5 = 306.
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // An era is 400 years, or 146097 days, and 719468 shifts the zero to 1970-01-01: 4 * 146097 +
  // 135080 - 719468 = 0.
  return era * 146097 + doe - 719468;
}

// Inverse of DaysFromCivil. Day 0 becomes 719468, which is era 4 and day-of-era 135080, and comes
// out as 1970-01-01.
CivilDate CivilFromDays(int64_t z) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // Takes out the leap days before dividing by 365, so the last day of a leap year does not spill
  // into the next: (135080 - 92 + 3 - 0) / 365 = 369.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // January and February were counted with the previous year, so they get the one back: 369 + 1600
  // + 1 = 1970.
  return {static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0)), month, day};
}

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month must be 1 to 12, since it indexes the table; TicksFromParts checks it before calling.
int DaysInMonth(int year, int month) {
  static constexpr int DAYS[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : DAYS[month - 1];
}

int64_t ClampTicks(int64_t ticks) { return std::clamp(ticks, DateTime::MIN_TICKS, DateTime::MAX_TICKS); }

// Adds without overflow; the result may still lie outside the calendar.
int64_t SaturatingAdd(int64_t a, int64_t b) {
  int64_t sum = 0;
  if (__builtin_add_overflow(a, b, &sum)) {
    // A sum overflows only when both operands have the same sign, so the sign of b tells which end
    // was passed.
    return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
  }
  return sum;
}

bool InRange(int64_t ticks) { return ticks >= DateTime::MIN_TICKS && ticks <= DateTime::MAX_TICKS; }

// Wall-clock ticks moved to UTC; not clamped, so comparisons near the ends stay exact.
int64_t InstantTicks(const DateTime& value) {
  return value.Ticks() - static_cast<int64_t>(value.UtcOffsetMinutes()) * TICKS_PER_MINUTE;
}

// An Unspecified value names no instant, so differences and comparisons move to UTC only when both
// sides have a zone.
bool BothZoned(const DateTime& a, const DateTime& b) {
  return a.Kind() != DateTimeKind::Unspecified && b.Kind() != DateTimeKind::Unspecified;
}

// Writes exactly width digits from the right, padded with zeros: 5 at width 2 gives "05". The
// value must not be negative, width must not exceed the buffer, and higher digits that do not fit
// are dropped.
void AppendDigits(std::string& out, int64_t value, int width) {
  char buffer[20];
  for (int i = width - 1; i >= 0; --i) {
    buffer[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  out.append(buffer, static_cast<size_t>(width));
}

// A small cursor over the text; every read fails once the text has run out or mismatched.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  bool Digits(int count, int& value) {
    // pos_ never passes the end of the text, so this unsigned subtraction cannot wrap.
    if (text_.size() - pos_ < static_cast<size_t>(count)) return false;
    value = 0;
    for (int i = 0; i < count; ++i) {
      const char c = text_[pos_ + static_cast<size_t>(i)];
      if (c < '0' || c > '9') return false;
      value = value * 10 + (c - '0');
    }
    // Moves on only after every digit matched; a failed read leaves the position where it was,
    // though value may hold a partial number.
    pos_ += static_cast<size_t>(count);
    return true;
  }
  bool Char(char expected) {
    if (pos_ >= text_.size() || text_[pos_] != expected) return false;
    ++pos_;
    return true;
  }
  bool PeekDigit() const { return pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9'; }
  bool AtEnd() const { return pos_ == text_.size(); }

 private:
  std::string_view text_;
  size_t pos_ = 0;
};

// Reads 1 to maxDigits fraction digits as ticks; digits below a tick are dropped.
bool ReadFraction(Reader& reader, int maxDigits, int64_t& ticks) {
  ticks = 0;
  int count = 0;
  while (reader.PeekDigit()) {
    if (count == maxDigits) return false;
    int digit = 0;
    reader.Digits(1, digit);
    // Seven digits make a whole tick count. Further ones are still consumed and counted against
    // maxDigits, but do not change the result.
    if (count < 7) ticks = ticks * 10 + digit;
    ++count;
  }
  if (count == 0) return false;
  // Scales short fractions up to ticks: ".5" reads 5 and becomes 5000000, half a second.
  for (; count < 7; ++count) ticks *= 10;
  return true;
}

// "Z", "+HH:mm" or "-HH:mm"; sets hasZone false when the text ends here.
bool ReadZone(Reader& reader, bool& hasZone, int& offsetMinutes) {
  hasZone = false;
  offsetMinutes = 0;
  // A missing zone is a success; LocalFromFields then reads the time as local.
  if (reader.AtEnd()) return true;
  hasZone = true;
  if (reader.Char('Z')) return true;
  int sign = 0;
  if (reader.Char('+')) sign = 1;
  else if (reader.Char('-')) sign = -1;
  else return false;
  int hours = 0;
  int minutes = 0;
  if (!reader.Digits(2, hours) || !reader.Char(':') || !reader.Digits(2, minutes)) return false;
  if (minutes >= 60) return false;
  // The sign covers hours and minutes alike: "-05:30" gives -330.
  offsetMinutes = sign * (hours * 60 + minutes);
  return std::abs(offsetMinutes) <= DateTime::MAX_OFFSET_MINUTES;
}

std::optional<int64_t> TicksFromParts(int year, int month, int day, int hour, int minute, int second) {
  if (year < 1 || year > 9999 || month < 1 || month > 12) return std::nullopt;
  // Must follow the month check above, because DaysInMonth indexes by month.
  if (day < 1 || day > DaysInMonth(year, month)) return std::nullopt;
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) return std::nullopt;
  const int64_t days = DaysFromCivil(year, month, day) + UNIX_EPOCH_DAYS;
  return days * TICKS_PER_DAY + (hour * 3600LL + minute * 60LL + second) * TICKS_PER_SECOND;
}

// The fields of a date-time text, before their ranges are checked.
struct TextFields {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  int64_t fraction = 0;  // ticks
  bool hasZone = false;
  int zoneMinutes = 0;
};

// What the ISO reader lets through besides the round-trip form.
struct IsoLeeway {
  bool blankForT = false;
  bool optionalSeconds = false;
  int maxFractionDigits = 7;
};

// Checks only the shape of the text, so month 13 passes here and is refused later by
// TicksFromParts. The whole text must be used up; trailing characters fail.
bool ReadIso(Reader& reader, const IsoLeeway& leeway, TextFields& f) {
  if (!reader.Digits(4, f.year) || !reader.Char('-') || !reader.Digits(2, f.month) || !reader.Char('-') ||
      !reader.Digits(2, f.day)) {
    return false;
  }
  // Char does not advance on a mismatch, so the blank can be tried at the same position.
  if (!reader.Char('T') && !(leeway.blankForT && reader.Char(' '))) return false;
  if (!reader.Digits(2, f.hour) || !reader.Char(':') || !reader.Digits(2, f.minute)) return false;
  // A fraction is accepted only after seconds. Without seconds the zone follows the minutes
  // directly, where the leeway allows it.
  if (reader.Char(':')) {
    if (!reader.Digits(2, f.second)) return false;
    if (reader.Char('.') && !ReadFraction(reader, leeway.maxFractionDigits, f.fraction)) return false;
  } else if (!leeway.optionalSeconds) {
    return false;
  }
  return ReadZone(reader, f.hasZone, f.zoneMinutes) && reader.AtEnd();
}

// Fixed form "MM/dd/yyyy HH:mm:ss" with no fraction or zone, so the result is always taken as
// local time.
bool ReadInvariant(Reader& reader, TextFields& f) {
  return reader.Digits(2, f.month) && reader.Char('/') && reader.Digits(2, f.day) && reader.Char('/') &&
         reader.Digits(4, f.year) && reader.Char(' ') && reader.Digits(2, f.hour) && reader.Char(':') &&
         reader.Digits(2, f.minute) && reader.Char(':') && reader.Digits(2, f.second) && reader.AtEnd();
}

int ClampOffset(int minutes) {
  return std::clamp(minutes, -DateTime::MAX_OFFSET_MINUTES, DateTime::MAX_OFFSET_MINUTES);
}

// Local time at the offset. An instant whose wall-clock time there falls outside the
// calendar keeps the zone of its text, which the writer wrote it with.
std::optional<DateTime> LocalFromFields(const TextFields& f, int localUtcOffsetMinutes) {
  const auto wall = TicksFromParts(f.year, f.month, f.day, f.hour, f.minute, f.second);
  if (!wall) return std::nullopt;
  const int localOffset = ClampOffset(localUtcOffsetMinutes);
  const int64_t ticks = *wall + f.fraction;
  if (!f.hasZone) return DateTime(ticks, DateTimeKind::Local, localOffset);
  // Moves the wall clock from the text's zone to the local one: 12:00 at +02:00 with a local
  // offset of 60 gives 12:00 + (60 - 120) minutes = 11:00.
  const int64_t local = ticks + (localOffset - f.zoneMinutes) * TICKS_PER_MINUTE;
  if (InRange(local)) return DateTime(local, DateTimeKind::Local, localOffset);
  return DateTime(ticks, DateTimeKind::Local, f.zoneMinutes);
}

}  // namespace

TimeSpan TimeSpan::FromSeconds(double seconds) {
  if (std::isnan(seconds)) return {};
  const double ticks = seconds * static_cast<double>(TICKS_PER_SECOND);
  // Slightly below the int64_t maximum of about 9.22e18, so llround below never gets a value it
  // cannot represent. Larger spans and infinities saturate, and NaN has become zero above.
  constexpr double LIMIT = 9.2e18;
  if (ticks >= LIMIT) return {std::numeric_limits<int64_t>::max()};
  if (ticks <= -LIMIT) return {std::numeric_limits<int64_t>::min()};
  return {std::llround(ticks)};
}

double TimeSpan::TotalSeconds() const { return static_cast<double>(ticks) / static_cast<double>(TICKS_PER_SECOND); }

double TimeSpan::TotalMilliseconds() const {
  return static_cast<double>(ticks) / static_cast<double>(TICKS_PER_MILLISECOND);
}

DateTime::DateTime() = default;

// Keeps two rules the rest relies on: ticks lie within the calendar, and the offset is 0 unless
// the kind is Local. InstantTicks can therefore subtract the offset without looking at the kind.
DateTime::DateTime(int64_t ticks, DateTimeKind kind, int utcOffsetMinutes)
    : ticks_(ClampTicks(ticks)),
      kind_(kind),
      offsetMinutes_(kind == DateTimeKind::Local ? ClampOffset(utcOffsetMinutes) : 0) {}

std::optional<DateTime> DateTime::TryFromParts(int year, int month, int day, int hour, int minute, int second,
                                               DateTimeKind kind, int utcOffsetMinutes) {
  const auto ticks = TicksFromParts(year, month, day, hour, minute, second);
  if (!ticks) return std::nullopt;
  return DateTime(*ticks, kind, utcOffsetMinutes);
}

// Parts that name no real date, such as 30 February, give the default DateTime; use TryFromParts
// to tell the cases apart.
DateTime DateTime::FromParts(int year, int month, int day, int hour, int minute, int second, DateTimeKind kind,
                             int utcOffsetMinutes) {
  return TryFromParts(year, month, day, hour, minute, second, kind, utcOffsetMinutes).value_or(DateTime());
}

DateTime DateTime::UnixEpoch() { return DateTime(UNIX_EPOCH_DAYS * TICKS_PER_DAY, DateTimeKind::Utc); }

int DateTime::Year() const { return CivilFromDays(ticks_ / TICKS_PER_DAY - UNIX_EPOCH_DAYS).year; }
int DateTime::Month() const { return CivilFromDays(ticks_ / TICKS_PER_DAY - UNIX_EPOCH_DAYS).month; }
int DateTime::Day() const { return CivilFromDays(ticks_ / TICKS_PER_DAY - UNIX_EPOCH_DAYS).day; }
int DateTime::Hour() const { return static_cast<int>(ticks_ % TICKS_PER_DAY / TimeSpan::TICKS_PER_HOUR); }
int DateTime::Minute() const { return static_cast<int>(ticks_ % TimeSpan::TICKS_PER_HOUR / TICKS_PER_MINUTE); }
int DateTime::Second() const { return static_cast<int>(ticks_ % TICKS_PER_MINUTE / TICKS_PER_SECOND); }
int DateTime::Millisecond() const {
  return static_cast<int>(ticks_ % TICKS_PER_SECOND / TimeSpan::TICKS_PER_MILLISECOND);
}

// Cuts to midnight on the value's own wall clock, keeping kind and offset.
DateTime DateTime::Date() const { return DateTime(ticks_ - ticks_ % TICKS_PER_DAY, kind_, offsetMinutes_); }

DateTime DateTime::AddSeconds(double seconds) const { return Add(TimeSpan::FromSeconds(seconds)); }

DateTime DateTime::Add(TimeSpan span) const {
  // Saturating first keeps a huge span from wrapping round; the constructor then clamps to the
  // first or last tick of the calendar.
  return DateTime(SaturatingAdd(ticks_, span.ticks), kind_, offsetMinutes_);
}

// Unspecified has offset 0, so its wall clock is taken as UTC unchanged. Near the calendar's ends
// the shifted result is clamped.
DateTime DateTime::ToUniversalTime() const { return DateTime(InstantTicks(*this), DateTimeKind::Utc); }

// Goes through the instant, so a Local value changes zone correctly: 12:00 at +02:00 becomes 11:00
// at +01:00.
DateTime DateTime::ToLocalTime(int utcOffsetMinutes) const {
  const int offset = ClampOffset(utcOffsetMinutes);
  return DateTime(InstantTicks(*this) + offset * TICKS_PER_MINUTE, DateTimeKind::Local, offset);
}

std::string DateTime::ToRoundTripString() const {
  std::string out;
  // The longest form: 27 characters up to the seventh fraction digit and 6 for the offset.
  out.reserve(33);
  AppendRoundTripString(out);
  return out;
}

// The suffix records the kind: "Z" for Utc, an offset for Local, nothing for Unspecified. Parse
// returns a Local value for all three, so the instant of a zoned value survives but a Utc kind
// does not.
void DateTime::AppendRoundTripString(std::string& out) const {
  const CivilDate date = CivilFromDays(ticks_ / TICKS_PER_DAY - UNIX_EPOCH_DAYS);
  AppendDigits(out, date.year, 4);
  out += '-';
  AppendDigits(out, date.month, 2);
  out += '-';
  AppendDigits(out, date.day, 2);
  out += 'T';
  AppendDigits(out, Hour(), 2);
  out += ':';
  AppendDigits(out, Minute(), 2);
  out += ':';
  AppendDigits(out, Second(), 2);
  out += '.';
  AppendDigits(out, ticks_ % TICKS_PER_SECOND, 7);
  if (kind_ == DateTimeKind::Utc) {
    out += 'Z';
  } else if (kind_ == DateTimeKind::Local) {
    // The sign is written apart from the digits, since -30 / 60 is 0 and would lose it: -30 gives
    // "-00:30".
    out += offsetMinutes_ < 0 ? '-' : '+';
    const int magnitude = std::abs(offsetMinutes_);
    AppendDigits(out, magnitude / 60, 2);
    out += ':';
    AppendDigits(out, magnitude % 60, 2);
  }
}

// Drops the fraction, the kind and the offset, so reading it back with ParseInvariant needs the
// right local offset from the caller.
std::string DateTime::ToInvariantString() const {
  const CivilDate date = CivilFromDays(ticks_ / TICKS_PER_DAY - UNIX_EPOCH_DAYS);
  std::string out;
  out.reserve(19);
  AppendDigits(out, date.month, 2);
  out += '/';
  AppendDigits(out, date.day, 2);
  out += '/';
  AppendDigits(out, date.year, 4);
  out += ' ';
  AppendDigits(out, Hour(), 2);
  out += ':';
  AppendDigits(out, Minute(), 2);
  out += ':';
  AppendDigits(out, Second(), 2);
  return out;
}

// Accepts only the strict form: "T", seconds present and at most 7 fraction digits. Fields out of
// range also give nullopt, through LocalFromFields.
std::optional<DateTime> DateTime::Parse(std::string_view text, int localUtcOffsetMinutes) {
  Reader reader(text);
  TextFields fields;
  if (!ReadIso(reader, IsoLeeway{}, fields)) return std::nullopt;
  return LocalFromFields(fields, localUtcOffsetMinutes);
}

std::optional<DateTime> DateTime::ParseInvariant(std::string_view text, int localUtcOffsetMinutes) {
  Reader reader(text);
  TextFields fields;
  if (!ReadInvariant(reader, fields)) return std::nullopt;
  return LocalFromFields(fields, localUtcOffsetMinutes);
}

// The ISO form has "-" after four digits, the invariant one "/" after two: no text is both.
std::optional<DateTime> DateTime::ParseGeneral(std::string_view text, int localUtcOffsetMinutes) {
  constexpr IsoLeeway GENERAL{.blankForT = true, .optionalSeconds = true, .maxFractionDigits = 9};
  TextFields fields;
  Reader iso(text);
  if (ReadIso(iso, GENERAL, fields)) return LocalFromFields(fields, localUtcOffsetMinutes);
  // The failed ISO pass may have left partial digits, such as 12 in year for a text starting
  // "12/".
  fields = TextFields{};
  Reader invariant(text);
  if (ReadInvariant(invariant, fields)) return LocalFromFields(fields, localUtcOffsetMinutes);
  return std::nullopt;
}

TimeSpan operator-(DateTime a, DateTime b) {
  // Two zoned values subtract as instants: 12:00 at +02:00 minus 10:00 Utc is zero. Otherwise the
  // wall clocks are subtracted as they stand.
  if (BothZoned(a, b)) return {InstantTicks(a) - InstantTicks(b)};
  return {a.Ticks() - b.Ticks()};
}

// Defined through the ordering so the two agree; values with different offsets are equal when they
// name the same instant.
bool operator==(DateTime a, DateTime b) { return (a <=> b) == 0; }

std::strong_ordering operator<=>(DateTime a, DateTime b) {
  if (BothZoned(a, b)) return InstantTicks(a) <=> InstantTicks(b);
  return a.Ticks() <=> b.Ticks();
}

}  // namespace engine
