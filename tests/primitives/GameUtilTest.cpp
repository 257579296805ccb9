/*
 * Pins the exact results of GameUtil's formatting, parsing, conversion and time helpers, largely
 * through tables of inputs and expected outputs. Some helpers read shared state, so the tests set
 * it themselves: two guard classes swap the current number format and the engine's random seed and
 * put the earlier ones back when they leave scope, and the time test installs a clock that it
 * moves by hand.
 */
#include "primitives/GameUtil.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "device/NumberFormat.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/DateTime.h"
#include "engine/runtime/Random.h"
#include "primitives/Epoch.h"

using driftline::Epoch;
using driftline::GameUtil;
using engine::DateTime;
using engine::DateTimeKind;

namespace {

// Installs a number format for the enclosing scope. The old format is saved in the initializer
// list, before the body replaces it, so nested guards unwind in the right order.
class ScopedNumberFormat {
 public:
  explicit ScopedNumberFormat(device::NumberFormat format) : previous_(device::NumberFormat::Current()) {
    device::NumberFormat::SetCurrent(std::move(format));
  }
  ~ScopedNumberFormat() { device::NumberFormat::SetCurrent(previous_); }

 private:
  device::NumberFormat previous_;
};

// Seeds the engine generator for one test and reseeds it with the earlier seed afterwards.
class ScopedRandomSeed {
 public:
  explicit ScopedRandomSeed(uint32_t seed) : previous_(engine::Random::CurrentSeed()) {
    engine::Random::InitState(seed);
  }
  // Runs even when a failed ASSERT returns early from the test. The earlier seed's sequence starts
  // over; it does not resume where it stood.
  ~ScopedRandomSeed() { engine::Random::InitState(previous_); }

 private:
  uint32_t previous_;
};

}  // namespace

// Seconds are always shown, while larger units that are zero are left out, even between others. So
// 3600 gives "01:00", the same short text as 60, and only the full form tells them apart. 90061 is
// 86400 + 3600 + 60 + 1, one of each unit. Zero takes the singular, as in "00 second".
TEST(GameUtilConvertToHMS, ShortAndFullForms) {
  struct Case {
    int seconds;
    const char* shortForm;
    const char* fullForm;
  };
  const std::vector<Case> cases = {
      {5, "5s", "5 seconds"},
      {65, "01:05", "01 minute 05 seconds"},
      {3725, "01:02:05", "01 hour 02 minutes 05 seconds"},
      {3600, "01:00", "01 hour 00 second"},
      {90061, "1d 01:01:01", "1 day 01 hour 01 minute 01 second"},
      // beyond the examples
      {0, "0s", "0 second"},
      {1, "1s", "1 second"},
      {59, "59s", "59 seconds"},
      {60, "01:00", "01 minute 00 second"},
      {7322, "02:02:02", "02 hours 02 minutes 02 seconds"},
      {86400, "1d 00", "1 day 00 second"},
      {2 * 86400 + 5, "2d 05", "2 days 05 seconds"},
      {864000 + 36000 + 600 + 10, "10d 10:10:10", "10 days 10 hours 10 minutes 10 seconds"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GameUtil::ConvertToHMS(c.seconds, false), c.shortForm) << c.seconds;
    EXPECT_EQ(GameUtil::ConvertToHMS(c.seconds, true), c.fullForm) << c.seconds;
  }
}

// INT_MAX is 24855 days plus 11647 seconds, which is 03:14:07. For negative input each unit keeps
// its own minus sign, and INT_MIN must work although its absolute value does not fit in an int.
TEST(GameUtilConvertToHMS, ExtremeIntsDoNotOverflow) {
  EXPECT_EQ(GameUtil::ConvertToHMS(INT_MAX, false), "24855d 03:14:07");
  EXPECT_EQ(GameUtil::ConvertToHMS(-5, false), "-5s");
  EXPECT_EQ(GameUtil::ConvertToHMS(INT_MIN, false), "-24855d -03:-14:-08");
}

// The whole text has to match: surrounding spaces are not trimmed, and "01" is not read as a
// number.
TEST(GameUtilToBool, TrueOrOneInAnyCase) {
  for (const char* text : {"true", "TRUE", "True", "tRuE", "1"}) EXPECT_TRUE(GameUtil::ToBool(text)) << text;
  for (const char* text : {"false", "0", "yes", "", " true", "true ", "truee", "01", "t"}) {
    EXPECT_FALSE(GameUtil::ToBool(text)) << text;
  }
}

// Trailing zeros are dropped, and rounding comes before grouping and sign: 999.999 becomes 1000
// and gains a separator, while -0.001 becomes a plain "0" without a minus.
TEST(GameUtilFormatDouble, GroupsThousandsAndKeepsTwoDecimals) {
  struct Case {
    double value;
    const char* text;
  };
  const std::vector<Case> cases = {
      {0, "0"},
      {5, "5"},
      {2.5, "2.5"},
      {1.05, "1.05"},
      {1.005, "1.01"},  // half away from zero on the 15-digit form
      {12.345, "12.35"},
      {-12.345, "-12.35"},
      {0.001, "0"},
      {-0.001, "0"},
      {999.999, "1,000"},
      {1000, "1,000"},
      {123456, "123,456"},
      {1234567.891, "1,234,567.89"},
      {-1234.5, "-1,234.5"},
      {1e20, "100,000,000,000,000,000,000"},
      {std::nan(""), "NaN"},
      {-std::numeric_limits<double>::infinity(), "-Infinity"},
  };
  for (const auto& c : cases) EXPECT_EQ(GameUtil::FormatDouble(c.value), c.text) << c.value;
}

TEST(GameUtilFormatDouble, UsesTheDeviceNumberFormat) {
  device::NumberFormat german;
  german.decimalSeparator = ",";
  german.groupSeparator = ".";
  {
    // The inner block ends the guard's life early, so the last check can show that the earlier
    // format is back.
    ScopedNumberFormat scoped(german);
    EXPECT_EQ(GameUtil::FormatDouble(1234567.891), "1.234.567,89");
    EXPECT_EQ(GameUtil::FormatSign(0.5), "+0,5");
  }
  EXPECT_EQ(GameUtil::FormatDouble(1234567.891), "1,234,567.89");
}

TEST(GameUtilFormatSign, PlusOnlyForPositiveNumbers) {
  EXPECT_EQ(GameUtil::FormatSign(5), "+5");
  EXPECT_EQ(GameUtil::FormatSign(1234.5), "+1,234.5");
  EXPECT_EQ(GameUtil::FormatSign(-5), "-5");
  EXPECT_EQ(GameUtil::FormatSign(0), "0");
}

// With 20000 draws a missing character is practically impossible, so comparing the sets shows both
// that the full charset is used and that nothing outside it appears. Reseeding with 99 must repeat
// the first string, while two draws in a row differ because a call does not reseed.
TEST(GameUtilRandomString, DrawsFromTheCharsetWithTheEngineGenerator) {
  ScopedRandomSeed seed(1234);
  EXPECT_EQ(GameUtil::RandomString(0), "");
  EXPECT_EQ(GameUtil::RandomString(-3), "");

  const std::string first = GameUtil::RandomString(20000);
  ASSERT_EQ(first.size(), 20000u);
  const std::set<char> seen(first.begin(), first.end());
  EXPECT_EQ(seen, std::set<char>(GameUtil::CHARSET.begin(), GameUtil::CHARSET.end()));

  engine::Random::InitState(99);
  const std::string a = GameUtil::RandomString(16);
  const std::string b = GameUtil::RandomString(16);
  engine::Random::InitState(99);
  EXPECT_EQ(GameUtil::RandomString(16), a);
  EXPECT_NE(a, b);
}

// The result is at least seven characters long. Text shorter than the reveal count is padded with
// zeros on the left, then stars fill the rest: "12" with 4 becomes "0012", then "***0012". A
// reveal of 8 leaves no room for stars, and a negative one counts as 0.
TEST(GameUtilMaskString, RevealsTheLastCharactersBehindStars) {
  struct Case {
    const char* text;
    int reveal;
    const char* masked;
  };
  const std::vector<Case> cases = {
      {"12345678", 4, "***5678"},   {"12", 4, "***0012"},   {"", 3, "****000"},        {"abc", 0, "*******"},
      {"123456789", 8, "23456789"}, {"1234", 7, "0001234"}, {"secret", -2, "*******"},
  };
  for (const auto& c : cases) EXPECT_EQ(GameUtil::MaskString(c.text, c.reveal), c.masked) << c.text << "/" << c.reveal;
}

// 24855 is the largest day count whose seconds fit in an int. 30000 days would be 2592000000, so
// the result stops at INT_MAX instead of wrapping.
TEST(GameUtilConvertDayToSeconds, DaysTimesADayHeldInRange) {
  EXPECT_EQ(GameUtil::ConvertDayToSeconds(0), 0);
  EXPECT_EQ(GameUtil::ConvertDayToSeconds(1), 86400);
  EXPECT_EQ(GameUtil::ConvertDayToSeconds(-2), -172800);
  EXPECT_EQ(GameUtil::ConvertDayToSeconds(24855), 24855 * 86400);
  EXPECT_EQ(GameUtil::ConvertDayToSeconds(30000), INT_MAX);
  EXPECT_EQ(GameUtil::ConvertDayToSeconds(-30000), INT_MIN);
}

// Converting an out-of-range double or a NaN to int is undefined in C++, so such values need a
// defined result: the nearest int limit, or 0 for NaN.
TEST(GameUtilTruncateSeconds, TowardZeroHeldInRange) {
  EXPECT_EQ(GameUtil::TruncateSeconds(0.4), 0);
  EXPECT_EQ(GameUtil::TruncateSeconds(-0.4), 0);
  EXPECT_EQ(GameUtil::TruncateSeconds(59.999), 59);
  EXPECT_EQ(GameUtil::TruncateSeconds(-3.7), -3);
  EXPECT_EQ(GameUtil::TruncateSeconds(2147483646.5), 2147483646);
  EXPECT_EQ(GameUtil::TruncateSeconds(2.5e11), INT_MAX);  // an end in the year 9999
  EXPECT_EQ(GameUtil::TruncateSeconds(-6.3e10), INT_MIN);
  EXPECT_EQ(GameUtil::TruncateSeconds(std::numeric_limits<double>::infinity()), INT_MAX);
  EXPECT_EQ(GameUtil::TruncateSeconds(std::numeric_limits<double>::quiet_NaN()), 0);
}

TEST(GameUtilTime, UnixTimeFollowsTheEngineClock) {
  // 1609459200 is midnight UTC on this date, so the 8 * 60 given to the clock must not shift
  // either result.
  engine::TestClock clock(DateTime::FromParts(2021, 1, 1, 0, 0, 0, DateTimeKind::Utc), 8 * 60);
  engine::ScopedClock scoped(clock);
  EXPECT_DOUBLE_EQ(GameUtil::CurrentUnixTime(), 1609459200.0);
  EXPECT_EQ(Epoch::Current(), 1609459200);
  clock.AdvanceSeconds(1.75);
  EXPECT_DOUBLE_EQ(GameUtil::CurrentUnixTime(), 1609459201.75);
  EXPECT_EQ(Epoch::Current(), 1609459201);  // fraction dropped
  clock.SetUtcNow(DateTime::UnixEpoch());
  EXPECT_EQ(GameUtil::CurrentUnixTime(), 0);
  EXPECT_EQ(Epoch::Current(), 0);
}

// Empty inner rows are kept, fractions are cut toward zero, and both int limits are still
// accepted.
TEST(GameUtilJson, ReadsAJaggedIntArray) {
  using Rows = std::vector<std::vector<int>>;
  EXPECT_EQ(GameUtil::ConvertJSONTo2DIntArray("[[1,2,3],[4],[]]"), (Rows{{1, 2, 3}, {4}, {}}));
  EXPECT_EQ(GameUtil::ConvertJSONTo2DIntArray(" [] "), Rows{});
  EXPECT_EQ(GameUtil::ConvertJSONTo2DIntArray("[[1.9, -2.9, 2147483647, -2147483648]]"),
            (Rows{{1, -2, INT_MAX, INT_MIN}}));
}

// Numbers beyond the int range are refused here, not held at the limit as in ConvertDayToSeconds,
// and true and null are not taken as numbers.
TEST(GameUtilJson, OtherShapesAreAnError) {
  for (const char* text : {"", "not json", "[1,2]", "{\"a\":[1]}", "[[\"x\"]]", "[[true]]", "[[null]]",
                           "[[3000000000]]", "[[-3000000000]]", "[[1e300]]", "[[1,2]"}) {
    EXPECT_THROW(GameUtil::ConvertJSONTo2DIntArray(text), std::invalid_argument) << text;
  }
}

// The day has two digits and the year four, but the hour is not padded. Hour 0 prints as 12 AM and
// hour 12 as 12 PM. Seconds are dropped without rounding, so 11:59:59 stays 11:59, and the kind or
// offset of the time does not shift the printed hour.
TEST(GameUtilFormatDateTime, DayMonthYearAndTwelveHourClock) {
  struct Case {
    DateTime time;
    const char* text;
  };
  const std::vector<Case> cases = {
      {DateTime::FromParts(2021, 3, 5, 15, 7, 9, DateTimeKind::Utc), "05 March 2021 3:07 PM"},
      {DateTime::FromParts(2021, 1, 1, 0, 30, 0, DateTimeKind::Utc), "01 January 2021 12:30 AM"},
      {DateTime::FromParts(1999, 9, 12, 12, 0, 0, DateTimeKind::Unspecified), "12 September 1999 12:00 PM"},
      {DateTime::FromParts(2024, 2, 29, 11, 59, 59, DateTimeKind::Local, 480), "29 February 2024 11:59 AM"},
      {DateTime::FromParts(9999, 12, 31, 23, 59, 0, DateTimeKind::Utc), "31 December 9999 11:59 PM"},
      {DateTime::FromParts(5, 7, 4, 1, 2, 0, DateTimeKind::Utc), "04 July 0005 1:02 AM"},
  };
  for (const auto& c : cases) EXPECT_EQ(GameUtil::FormatDateTime(c.time), c.text);
}
