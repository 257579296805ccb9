/*
 * Turns durations, numbers and dates into display text, and reads flags and integer tables back
 * from text. The functions keep no state of their own, but some results depend on shared state:
 * the current device number format, the current engine clock, and engine::Random, which the
 * one-argument RandomString draws from. Numbers outside the int range meet two policies:
 * conversions of days and seconds clamp to the nearest limit, while JSON input throws
 * std::invalid_argument. The helpers in the unnamed namespace serve ConvertToHMS and
 * ConvertJSONTo2DIntArray.
 */
#include "primitives/GameUtil.h"

#include <fmt/format.h>

#include <array>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "device/NumberFormat.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/DateTime.h"
#include "engine/runtime/Random.h"
#include "engine/runtime/RandomStream.h"
#include "primitives/BigDouble.h"

namespace driftline {
namespace {

constexpr int SECONDS_PER_DAY = 86400;

// Writes the sign before padding the magnitude, so -5 becomes "-05"; padding the signed value
// would give "-5", because the width counts the minus. Callers pass remainders below 60 in
// magnitude, so the negation cannot overflow.
void AppendTwoDigits(std::string& text, int value) {
  if (value < 0) {
    text += '-';
    value = -value;
  }
  fmt::format_to(std::back_inserter(text), "{:02}", value);
}

// The unit texts bring their own spaces, so parts can be appended back to back.
void AppendPart(std::string& text, int value, bool isFullName, const char* shortUnit, const char* one,
                const char* many) {
  AppendTwoDigits(text, value);
  text += isFullName ? (value > 1 ? many : one) : shortUnit;
}

// Fractions are cut toward zero: 2.9 gives 2 and -2.9 gives -2. Booleans, strings and null are not
// numbers here and throw.
int ToInt(const nlohmann::json& element) {
  if (element.is_number_integer()) {
    // is_number_integer covers unsigned values too; read through int64 to check the range.
    if (element.is_number_unsigned() &&
        element.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int>::max())) {
      throw std::invalid_argument("number out of int range: " + element.dump());
    }
    // Unsigned values get here only if they fit an int. Without the check above,
    // 18446744073709551615 would turn into -1 and pass the range test.
    const auto value = element.get<int64_t>();
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
      throw std::invalid_argument("number out of int range: " + element.dump());
    }
    return static_cast<int>(value);
  }
  if (element.is_number_float()) {
    const double value = std::trunc(element.get<double>());
    // The negated form also rejects NaN, for which both comparisons are false. Truncation comes
    // first, so 2147483647.5 is still accepted as 2147483647.
    if (!(value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max())) {
      throw std::invalid_argument("number out of int range: " + element.dump());
    }
    return static_cast<int>(value);
  }
  throw std::invalid_argument("not a number: " + element.dump());
}

}  // namespace

std::string GameUtil::ConvertToHMS(int seconds, bool isFullName) {
  const int days = seconds / SECONDS_PER_DAY;
  const int hours = (seconds % SECONDS_PER_DAY) / 3600;
  const int minutes = (seconds % 3600) / 60;
  const int secs = seconds % 60;
  std::string text;
  if (days != 0) {
    text += std::to_string(days);
    text += isFullName ? (days > 1 ? " days " : " day ") : "d ";
  }
  if (hours != 0) AppendPart(text, hours, isFullName, ":", " hour ", " hours ");
  if (minutes != 0) AppendPart(text, minutes, isFullName, ":", " minute ", " minutes ");
  // Taken before the seconds are appended, since the text is not empty afterwards. Seconds
  // standing alone are unpadded and get the "s" in short form: 5 gives "5s", but 65 gives "01:05".
  // They are written even when zero, so 0 gives "0s".
  const bool onlySeconds = text.empty();
  if (onlySeconds) {
    text += std::to_string(secs);
  } else {
    AppendTwoDigits(text, secs);
  }
  if (isFullName) {
    text += secs > 1 ? " seconds" : " second";
  } else if (onlySeconds) {
    text += 's';
  }
  return text;
}

bool GameUtil::ToBool(std::string_view text) {
  if (text == "1") return true;
  constexpr std::string_view word = "true";
  if (text.size() != word.size()) return false;
  for (size_t i = 0; i < word.size(); ++i) {
    // Lowers only ASCII letters, so the result does not depend on the locale. The length check
    // above keeps the index inside the text.
    const char c = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
    if (c != word[i]) return false;
  }
  return true;
}

std::string GameUtil::FormatDouble(double value) {
  const auto& format = device::NumberFormat::Current();
  return NumberText::TwoDecimals(value, format.decimalSeparator, format.groupSeparator);
}

std::string GameUtil::FormatSign(double value) {
  // The plus depends on the raw value, not on the formatted text; zero, negative numbers and NaN
  // get none.
  std::string text = value > 0 ? "+" : "";
  text += FormatDouble(value);
  return text;
}

std::string GameUtil::RandomString(int length) {
  std::string text;
  if (length < 1) return text;
  text.reserve(static_cast<size_t>(length));
  for (int i = 0; i < length; ++i) {
    // The index must stay below CHARSET.size(), so this needs Range to leave out its upper bound.
    text += CHARSET[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(CHARSET.size())))];
  }
  return text;
}

// Draws once per character, so the text depends only on the length and the state of the generator
// passed in.
std::string GameUtil::RandomString(int length, engine::RandomStream& random) {
  std::string text;
  if (length < 1) return text;
  text.reserve(static_cast<size_t>(length));
  for (int i = 0; i < length; ++i) {
    text += CHARSET[static_cast<size_t>(random.Range(0, static_cast<int>(CHARSET.size())))];
  }
  return text;
}

std::string GameUtil::MaskString(std::string_view text, int revealChars) {
  constexpr size_t MASKED_LENGTH = 7;
  const auto reveal = static_cast<size_t>(revealChars < 0 ? 0 : revealChars);
  std::string shown;
  // Zeros fill up to the revealed length before any masking: "12" with 4 revealed becomes "0012"
  // and then "***0012".
  if (text.size() < reveal) shown.assign(reveal - text.size(), '0');
  // The min keeps the start position from wrapping below zero when the text is shorter than the
  // revealed length.
  shown += text.substr(text.size() - std::min(reveal, text.size()));
  // Seven is a minimum, not a limit: revealing 8 characters of "1234567890" gives "34567890" with
  // no stars.
  if (shown.size() < MASKED_LENGTH) shown.insert(0, MASKED_LENGTH - shown.size(), '*');
  return shown;
}

int GameUtil::ConvertDayToSeconds(int days) {
  // Widened before multiplying, because the product leaves the int range from 24856 days on.
  const int64_t seconds = static_cast<int64_t>(days) * SECONDS_PER_DAY;
  if (seconds > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (seconds < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(seconds);
}

int GameUtil::TruncateSeconds(double seconds) {
  // NaN would fail both comparisons below and reach the cast, which is undefined for it.
  // Infinities are caught by the limits.
  if (std::isnan(seconds)) return 0;
  if (seconds >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (seconds <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return static_cast<int>(seconds);
}

double GameUtil::CurrentUnixTime() {
  return (engine::Clock::Current().UtcNow() - engine::DateTime::UnixEpoch()).TotalSeconds();
}

std::vector<std::vector<int>> GameUtil::ConvertJSONTo2DIntArray(std::string_view jsonText) {
  // The false turns off parse exceptions, so malformed text comes back as a discarded value and
  // callers see std::invalid_argument instead of the library's own error.
  const auto json = nlohmann::json::parse(jsonText, nullptr, false);
  if (json.is_discarded()) throw std::invalid_argument("not JSON: " + std::string(jsonText));
  if (!json.is_array()) throw std::invalid_argument("not an array of arrays: " + std::string(jsonText));
  std::vector<std::vector<int>> rows;
  rows.reserve(json.size());
  for (const auto& row : json) {
    if (!row.is_array()) throw std::invalid_argument("not an array of arrays: " + std::string(jsonText));
    auto& values = rows.emplace_back();
    values.reserve(row.size());
    // One bad element throws away the whole table. An empty inner array stays as an empty row.
    for (const auto& element : row) values.push_back(ToInt(element));
  }
  return rows;
}

std::string GameUtil::FormatDateTime(const engine::DateTime& time) {
  static constexpr std::array<const char*, 12> MONTHS = {"January",   "February", "March",    "April",
                                                         "May",       "June",     "July",     "August",
                                                         "September", "October",  "November", "December"};
  const int hour = time.Hour();
  // Hours 0 and 12 both show as 12, and 15 shows as 3.
  const int hour12 = hour % 12 == 0 ? 12 : hour % 12;
  return fmt::format("{:02} {} {:04} {}:{:02} {}", time.Day(), MONTHS[static_cast<size_t>(time.Month() - 1)],
                     time.Year(), hour12, time.Minute(), hour < 12 ? "AM" : "PM");
}

void GameUtil::DebugLog(std::string_view /*text*/) {}

}  // namespace driftline
