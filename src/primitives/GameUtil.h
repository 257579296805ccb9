#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class DateTime;
class RandomStream;
}  // namespace engine

namespace driftline {

// Small text and time routines shared by the screens and the record.
class GameUtil {
 public:
  static constexpr std::string_view CHARSET = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  // Day, full month name, year, 12-hour clock and AM/PM: "05 March 2021 3:07 PM".
  static constexpr std::string_view DATETIME_STRING_FORMAT = "dd MMMM yyyy h:mm tt";

  // Short form "5s", "01:05", "01:02:05", "1d 01:01:01"; full form "01 minute 05 seconds",
  // "1 day 01 hour 01 minute 01 second". Zero parts are left out.
  static std::string ConvertToHMS(int seconds, bool isFullName);
  // "true" in any case, or "1".
  static bool ToBool(std::string_view text);
  // "#,##0.##" in device::NumberFormat::Current(): 1234567.891 is "1,234,567.89".
  static std::string FormatDouble(double value);
  // "+" in front of FormatDouble for a positive number.
  static std::string FormatSign(double value);
  // length characters of CHARSET drawn with engine::Random; "" for length < 1.
  static std::string RandomString(int length);
  // The same drawn with a generator of the caller's own, leaving engine::Random's sequence alone.
  static std::string RandomString(int length, engine::RandomStream& random);
  // The last revealChars characters (bytes) of the text, left-padded with "0" to that length,
  // then with "*" to seven: MaskString("12345678", 4) is "***5678".
  static std::string MaskString(std::string_view text, int revealChars);
  // days × 86400, held within the int range.
  static int ConvertDayToSeconds(int days);
  // Whole seconds, truncated toward zero and held within the int range (NaN gives 0): time
  // left until a stored end, which may lie thousands of years away.
  static int TruncateSeconds(double seconds);
  // Seconds, with fraction, from 1970-01-01 00:00:00 UTC to engine::Clock::Current().UtcNow().
  static double CurrentUnixTime();
  // A JSON array of arrays of numbers, e.g. "[[1,2],[3]]", as a jagged int array. Throws
  // std::invalid_argument for text of any other shape or a number outside the int range.
  static std::vector<std::vector<int>> ConvertJSONTo2DIntArray(std::string_view jsonText);
  // The wall-clock fields of the time in DATETIME_STRING_FORMAT with English month names.
  static std::string FormatDateTime(const engine::DateTime& time);
  // Kept for debugging call sites; writes nothing.
  static void DebugLog(std::string_view text);

  GameUtil() = delete;
};

}  // namespace driftline
