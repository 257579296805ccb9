/*
 * Pins down a calendar value made of a tick count from 0001-01-01, a kind and an offset in
 * minutes, with ten million ticks to the second. The tests go from raw ticks and fields to the
 * text writers and the three readers, then to arithmetic, clamping and zone changes. Readers
 * return a Local value or nothing, and comparison between Local and Utc values goes by instant, so
 * tests that care about kind or offset check them separately. Tables of cases drive most of the
 * text tests, and the hardest cases sit at the two ends of the calendar.
 */
#include "engine/runtime/DateTime.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

using engine::DateTime;
using engine::DateTimeKind;
using engine::TimeSpan;

namespace {

constexpr int64_t SECOND = TimeSpan::TICKS_PER_SECOND;
constexpr int64_t HOUR = TimeSpan::TICKS_PER_HOUR;
constexpr int64_t DAY = TimeSpan::TICKS_PER_DAY;

// FromParts takes whole seconds only, so the fraction is added to its tick count and the value is
// rebuilt with the same kind and offset. The fraction is in ticks: 1234567 gives .1234567 of a
// second.
DateTime Make(int y, int mo, int d, int h, int mi, int s, int64_t fraction, DateTimeKind kind, int offset = 0) {
  return DateTime(DateTime::FromParts(y, mo, d, h, mi, s, kind, offset).Ticks() + fraction, kind, offset);
}

}  // namespace

TEST(DateTime, CalendarAnchorsMatchKnownTickCounts) {
  EXPECT_EQ(DateTime::FromParts(1, 1, 1, 0, 0, 0, DateTimeKind::Utc).Ticks(), 0);
  // 1970-01-01 is day 719162 counted from 0001-01-01 as day 0, and 719162 times 864,000,000,000
  // ticks a day gives this number.
  EXPECT_EQ(DateTime::UnixEpoch().Ticks(), 621'355'968'000'000'000);
  EXPECT_EQ(DateTime::FromParts(2000, 1, 1, 0, 0, 0, DateTimeKind::Utc).Ticks(), 630'822'816'000'000'000);
  // The last whole second, plus one second less one tick, must be the very last tick of the
  // calendar.
  EXPECT_EQ(DateTime::FromParts(9999, 12, 31, 23, 59, 59, DateTimeKind::Utc).Ticks() + SECOND - 1, DateTime::MAX_TICKS);
}

// Walks every day from 0001-01-01 to 9999-12-31: each day's fields build back to the same
// day, and the next day is the calendar's next date (leap years, month and year ends).
TEST(DateTime, EveryDayOfTheCalendarRoundTripsThroughItsFields) {
  int year = 1, month = 1, day = 1;
  // Whole division drops the time of day and leaves the zero-based number of the last day,
  // 3652058. The loop includes it.
  const int64_t lastDay = DateTime::MAX_TICKS / DAY;
  for (int64_t n = 0; n <= lastDay; ++n) {
    // 13:00 rather than midnight, so the date fields also have to ignore a time of day past noon.
    const DateTime value(n * DAY + 13 * HOUR, DateTimeKind::Utc);
    // ASSERT ends the test at the first wrong day; with over three million days, one slip would
    // otherwise flood the output.
    ASSERT_EQ(value.Year(), year) << n;
    ASSERT_EQ(value.Month(), month) << n;
    ASSERT_EQ(value.Day(), day) << n;
    ASSERT_EQ(DateTime::FromParts(year, month, day, 0, 0, 0, DateTimeKind::Utc).Ticks(), n * DAY);
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    const int monthLength[] = {31, leap ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The expected date moves on only after it was checked. Month counts from 1, hence the index
    // less one. After 28 February 2021, day 29 exceeds 28 and becomes 1 March.
    if (++day > monthLength[month - 1]) {
      day = 1;
      if (++month > 12) {
        month = 1;
        ++year;
      }
    }
  }
  // Stepping past 9999-12-31 rolls the expected date over to year 10000, which shows that the walk
  // covered the last day.
  EXPECT_EQ(year, 10000);
}

// A value and the exact text it must be written as; the same text is then read back.
struct RoundTripCase {
  DateTime value;
  const char* text;
};

TEST(DateTime, RoundTripTextIsWrittenAndReadBack) {
  const RoundTripCase cases[] = {
      {Make(2021, 3, 4, 10, 11, 12, 1234567, DateTimeKind::Local, 480), "2021-03-04T10:11:12.1234567+08:00"},
      {Make(2021, 3, 4, 10, 11, 12, 1234567, DateTimeKind::Utc), "2021-03-04T10:11:12.1234567Z"},
      {Make(2021, 3, 4, 10, 11, 12, 1234567, DateTimeKind::Unspecified), "2021-03-04T10:11:12.1234567"},
      {Make(2019, 12, 31, 23, 59, 59, 9999999, DateTimeKind::Local, -330), "2019-12-31T23:59:59.9999999-05:30"},
      {Make(2024, 2, 29, 0, 0, 0, 0, DateTimeKind::Local, 0), "2024-02-29T00:00:00.0000000+00:00"},
      {Make(2000, 2, 29, 6, 7, 8, 1, DateTimeKind::Local, 840), "2000-02-29T06:07:08.0000001+14:00"},
      {DateTime(0, DateTimeKind::Utc), "0001-01-01T00:00:00.0000000Z"},
      {DateTime(DateTime::MAX_TICKS, DateTimeKind::Utc), "9999-12-31T23:59:59.9999999Z"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.value.ToRoundTripString(), c.text);
    // Read at the value's own offset, a Local value comes back exactly; any value comes
    // back as the same instant.
    const int offset = c.value.UtcOffsetMinutes();
    // The offset is 0 for the Utc and Unspecified rows, so their wall-clock fields do not shift on
    // reading.
    const auto read = DateTime::Parse(c.text, offset);
    ASSERT_TRUE(read.has_value());
    // The reader gives a Local value even for text ending in Z, so kinds may differ between the
    // value written and the one read.
    EXPECT_EQ(read->Kind(), DateTimeKind::Local);
    EXPECT_EQ(read->UtcOffsetMinutes(), offset);
    if (c.value.Kind() == DateTimeKind::Unspecified) {
      EXPECT_EQ(read->Ticks(), c.value.Ticks());  // taken as local wall-clock time
    } else {
      EXPECT_EQ((*read - c.value).ticks, 0);
    }
  }
}

// One reading: the text, the reader's offset in minutes, and the result. For example, 12:00+14:00
// on 1 June is 22:00 UTC on 31 May, which a reader at -720 sees as 10:00 on 31 May.
struct ParseCase {
  const char* text;
  int localOffset;
  const char* expected;  // round-trip text of the local result
};

TEST(DateTime, ReaderTurnsEveryFormIntoLocalTime) {
  const ParseCase cases[] = {
      {"2021-03-04T02:11:12.1234567Z", 480, "2021-03-04T10:11:12.1234567+08:00"},
      {"2021-03-04T10:11:12.1234567+08:00", -300, "2021-03-03T21:11:12.1234567-05:00"},
      {"2021-03-04T10:11:12", 60, "2021-03-04T10:11:12.0000000+01:00"},
      {"2021-03-04T10:11:12.5", 0, "2021-03-04T10:11:12.5000000+00:00"},
      {"2021-03-04T10:11:12.123", 0, "2021-03-04T10:11:12.1230000+00:00"},
      {"2021-01-01T00:30:00+01:00", 0, "2020-12-31T23:30:00.0000000+00:00"},
      {"2020-12-31T23:30:00-00:45", 45, "2021-01-01T01:00:00.0000000+00:45"},
      {"2021-06-01T12:00:00-00:00", 0, "2021-06-01T12:00:00.0000000+00:00"},
      {"2021-06-01T12:00:00+14:00", -720, "2021-05-31T10:00:00.0000000-12:00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Text with a zone is moved to the reader's offset. Text without one is taken as already being
    // at that offset, so 10:11:12 read at 60 stays 10:11:12+01:00.
    const auto read = DateTime::Parse(c.text, c.localOffset);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->ToRoundTripString(), c.expected);
  }
}

TEST(DateTime, ReaderRejectsBadText) {
  // The explicit length keeps the NUL in the string: 19 characters of valid text and one more. A
  // reader that stopped at the NUL would accept it.
  const std::string withNul("2021-01-01T00:00:00\0", 20);
  // The entries are views, so withNul has to outlive the array. The rows cover ranges, missing
  // padding, wrong separators, and text before or after a valid date.
  const std::string_view bad[] = {
      "",
      "garbage",
      "2021-13-01T00:00:00",
      "2021-00-10T00:00:00",
      "2021-02-30T00:00:00",
      "2021-02-29T00:00:00",  // not a leap year
      "1900-02-29T00:00:00",  // nor is a century not divisible by 400
      "2021-04-31T00:00:00",
      "2021-01-00T00:00:00",
      "2021-01-01T24:00:00",
      "2021-01-01T00:60:00",
      "2021-01-01T00:00:60",
      "0000-01-01T00:00:00",
      "2021-01-01T00:00:00Zjunk",
      "2021-01-01T00:00:00Z ",
      "2021-01-01T00:00:00 ",
      " 2021-01-01T00:00:00",
      "2021-01-01T00:00:00.",
      "2021-01-01T00:00:00.12345678",
      "2021-01-01T00:00:00.12a",
      "2021-01-01T00:00:00z",
      "2021-01-01T00:00:00+8:00",
      "2021-01-01T00:00:00+08",
      "2021-01-01T00:00:00+0800",
      "2021-01-01T00:00:00+15:00",
      "2021-01-01T00:00:00+08:60",
      "2021-01-01T00:00:00+08:00junk",
      "2021-1-01T00:00:00",
      "2021-01-01 00:00:00",
      "2021-01-01t00:00:00",
      "2021-01-01T00:00",
      "2021-01-01",
      "+2021-01-01T00:00:00",
      "-001-01-01T00:00:00",
      "03/14/2021 17:05:09",
      withNul,
  };
  for (const auto text : bad) {
    EXPECT_FALSE(DateTime::Parse(text, 0).has_value()) << "'" << text << "'";
  }
}

TEST(DateTime, InvariantTextIsWrittenAndReadBack) {
  // The added 0.75 second does not show in the invariant text, which ends at whole seconds and
  // does not round up to 10.
  const DateTime value = DateTime::FromParts(2021, 3, 14, 17, 5, 9, DateTimeKind::Local, 480).AddSeconds(0.75);
  EXPECT_EQ(value.ToInvariantString(), "03/14/2021 17:05:09");
  EXPECT_EQ(DateTime::FromParts(7, 1, 2, 3, 4, 5, DateTimeKind::Utc).ToInvariantString(), "01/02/0007 03:04:05");

  // This form carries no zone, so the result takes the offset passed in. The fraction lost in
  // writing comes back as zero.
  const auto read = DateTime::ParseInvariant("03/14/2021 17:05:09", 480);
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->Kind(), DateTimeKind::Local);
  EXPECT_EQ(read->UtcOffsetMinutes(), 480);
  EXPECT_EQ(read->ToRoundTripString(), "2021-03-14T17:05:09.0000000+08:00");

  // Each field has a fixed width and range: a one-digit month, a two-digit year, hour 24 and a
  // trailing PM all fail, and so does the ISO form.
  for (const std::string_view text :
       {"", "13/01/2021 00:00:00", "02/29/2021 00:00:00", "3/14/2021 17:05:09", "03/14/2021 24:00:00",
        "03/14/2021 17:05:09 PM", "03/14/21 17:05:09", "2021-03-14T17:05:09", "03-14-2021 17:05:09"}) {
    EXPECT_FALSE(DateTime::ParseInvariant(text, 0).has_value()) << "'" << text << "'";
  }
}

TEST(DateTime, DifferencesCompareInstants) {
  const DateTime local = DateTime::FromParts(2021, 3, 4, 10, 0, 0, DateTimeKind::Local, 480);
  const DateTime utc = DateTime::FromParts(2021, 3, 4, 1, 0, 0, DateTimeKind::Utc);
  // 10:00 at +08:00 is 02:00 UTC, one hour after 01:00 UTC, although the wall clocks are nine
  // hours apart.
  EXPECT_DOUBLE_EQ((local - utc).TotalSeconds(), 3600.0);
  EXPECT_DOUBLE_EQ((utc - local).TotalMilliseconds(), -3'600'000.0);
  EXPECT_TRUE(utc < local);
  EXPECT_TRUE(local == utc.AddSeconds(3600));
  // Equality ignores kind and offset, so moving a value to another zone leaves it equal to itself.
  EXPECT_TRUE(local == local.ToUniversalTime());
  EXPECT_TRUE(local.ToLocalTime(-300) == local);

  // Unspecified is taken as it is: only the wall-clock fields count.
  const DateTime plain = DateTime::FromParts(2021, 3, 4, 10, 0, 0, DateTimeKind::Unspecified);
  EXPECT_EQ((local - plain).ticks, 0);
  EXPECT_EQ((plain - utc).ticks, 9 * HOUR);

  // 0.0015 seconds is exactly 15000 ticks, so no rounding disturbs the comparison with 1.5 ms.
  const DateTime later = local.AddSeconds(0.0015);
  EXPECT_DOUBLE_EQ((later - local).TotalMilliseconds(), 1.5);
}

TEST(DateTime, AddSecondsRoundsToTicksAndStaysInTheCalendar) {
  const DateTime start = DateTime::FromParts(2020, 12, 31, 23, 59, 59, DateTimeKind::Local, 60);
  const DateTime next = start.AddSeconds(1.25);
  EXPECT_EQ(next.ToRoundTripString(), "2021-01-01T00:00:00.2500000+01:00");
  EXPECT_EQ(start.AddSeconds(-86400).ToRoundTripString(), "2020-12-30T23:59:59.0000000+01:00");
  // 0.00000016 seconds is 1.6 ticks, which rounds to 2; cutting off the fraction would give 1.
  EXPECT_EQ(start.AddSeconds(0.00000016).Ticks() - start.Ticks(), 2);
  // NaN leaves the value as it was, while sums beyond either end, infinity included, stop at that
  // end.
  EXPECT_EQ(start.AddSeconds(std::numeric_limits<double>::quiet_NaN()).Ticks(), start.Ticks());
  EXPECT_EQ(start.AddSeconds(1e30).Ticks(), DateTime::MAX_TICKS);
  EXPECT_EQ(start.AddSeconds(-1e30).Ticks(), DateTime::MIN_TICKS);
  EXPECT_EQ(start.AddSeconds(std::numeric_limits<double>::infinity()).Ticks(), DateTime::MAX_TICKS);
  // Adding time keeps the kind and the offset; only the ticks change.
  EXPECT_EQ(next.Kind(), DateTimeKind::Local);
  EXPECT_EQ(next.UtcOffsetMinutes(), 60);
}

TEST(DateTime, FieldsDateAndConversions) {
  const DateTime value = Make(2021, 3, 4, 10, 11, 12, 3456789, DateTimeKind::Local, -90);
  EXPECT_EQ(value.Year(), 2021);
  EXPECT_EQ(value.Month(), 3);
  EXPECT_EQ(value.Day(), 4);
  EXPECT_EQ(value.Hour(), 10);
  EXPECT_EQ(value.Minute(), 11);
  EXPECT_EQ(value.Second(), 12);
  // 3456789 ticks are 345.6789 ms; the field is cut off, not rounded to 346.
  EXPECT_EQ(value.Millisecond(), 345);

  // Date clears the time of day on the value's own wall clock and keeps its offset, so the result
  // is local midnight and not UTC midnight.
  const DateTime date = value.Date();
  EXPECT_EQ(date.ToRoundTripString(), "2021-03-04T00:00:00.0000000-01:30");

  // An offset of -90 means UTC is ahead: 10:11:12 plus 1:30 gives 11:41:12. From there +05:30
  // gives 17:11:12.
  EXPECT_EQ(value.ToUniversalTime().ToRoundTripString(), "2021-03-04T11:41:12.3456789Z");
  EXPECT_EQ(value.ToLocalTime(330).ToRoundTripString(), "2021-03-04T17:11:12.3456789+05:30");
  // Unspecified converts as if it were UTC.
  const DateTime plain = Make(2021, 3, 4, 10, 0, 0, 0, DateTimeKind::Unspecified);
  EXPECT_EQ(plain.ToLocalTime(60).ToRoundTripString(), "2021-03-04T11:00:00.0000000+01:00");
  EXPECT_EQ(plain.ToUniversalTime().ToRoundTripString(), "2021-03-04T10:00:00.0000000Z");
}

TEST(DateTime, InvalidPartsAndOutOfRangeValues) {
  // TryFromParts reports bad parts by returning nothing. FromParts, given month 13 below, falls
  // back to tick 0, which cannot be told apart from a real 0001-01-01.
  EXPECT_FALSE(DateTime::TryFromParts(2021, 2, 29, 0, 0, 0, DateTimeKind::Utc).has_value());
  EXPECT_FALSE(DateTime::TryFromParts(10000, 1, 1, 0, 0, 0, DateTimeKind::Utc).has_value());
  EXPECT_FALSE(DateTime::TryFromParts(2021, 1, 1, -1, 0, 0, DateTimeKind::Utc).has_value());
  EXPECT_EQ(DateTime::FromParts(2021, 13, 1, 0, 0, 0, DateTimeKind::Utc).Ticks(), 0);

  // Ticks and offsets beyond the calendar are clamped, never wrapped.
  EXPECT_EQ(DateTime(-5, DateTimeKind::Utc).Ticks(), 0);
  EXPECT_EQ(DateTime(std::numeric_limits<int64_t>::max(), DateTimeKind::Utc).Ticks(), DateTime::MAX_TICKS);
  EXPECT_EQ(DateTime(0, DateTimeKind::Local, 5000).UtcOffsetMinutes(), DateTime::MAX_OFFSET_MINUTES);
  // A Utc value has offset 0 whatever is passed, so callers may hand over an offset without
  // looking at the kind.
  EXPECT_EQ(DateTime(0, DateTimeKind::Utc, 120).UtcOffsetMinutes(), 0);
  // Midnight on the first day at +01:00 would be an hour before the calendar starts in UTC, so the
  // conversion stops at tick 0.
  EXPECT_EQ(DateTime(0, DateTimeKind::Local, 60).ToUniversalTime().Ticks(), 0);
}

namespace {

// Every quarter hour from UTC-12 to UTC+14.
std::vector<int> EveryZone() {
  // From -720 to 840 in steps of 15, both ends included, this gives 105 offsets.
  std::vector<int> zones;
  for (int minutes = -12 * 60; minutes <= 14 * 60; minutes += 15) zones.push_back(minutes);
  return zones;
}

// Compares the stored parts one by one. The == operator goes by instant and would also accept
// 10:00+08:00 against 02:00Z.
bool Same(const DateTime& a, const DateTime& b) {
  return a.Ticks() == b.Ticks() && a.Kind() == b.Kind() && a.UtcOffsetMinutes() == b.UtcOffsetMinutes();
}

}  // namespace

// A value written in one zone is read in any other (the player may travel between two
// starts): it names the same instant, an Unspecified one the same wall-clock time, and
// written again it reads back identically. The calendar's ends are the hard part: the
// minimum date east of UTC and the maximum west of it lie outside the calendar in UTC.
TEST(DateTime, EveryWrittenDateReadsBackEqualInEveryZone) {
  const DateTime leapDay = DateTime::FromParts(2000, 2, 29, 12, 0, 0, DateTimeKind::Utc);
  // 14 hours is the largest offset in use, so the values lie on both sides of that distance from
  // the calendar's start. At +14:00, tick 14 * HOUR is exactly tick 0 in UTC, and one tick less
  // falls before the calendar.
  const int64_t ticksOfValues[] = {
      DateTime::MIN_TICKS,
      1,
      14 * HOUR - 1,
      14 * HOUR,
      DAY - 1,
      DateTime::UnixEpoch().Ticks(),
      leapDay.Ticks(),
      DateTime::MAX_TICKS - DAY + 1,
      DateTime::MAX_TICKS - 14 * HOUR,
      DateTime::MAX_TICKS - 1,
      DateTime::MAX_TICKS,
  };
  const std::vector<int> zones = EveryZone();
  // 105 writers, 11 tick counts, 3 kinds and 105 readers make 363,825 combinations, so a failure
  // stops the test and names its text and reader.
  for (const int writerZone : zones) {
    for (const int64_t ticks : ticksOfValues) {
      for (const DateTimeKind kind : {DateTimeKind::Local, DateTimeKind::Utc, DateTimeKind::Unspecified}) {
        // The writer's offset is passed for all three kinds, though a Utc value drops it.
        const DateTime value(ticks, kind, writerZone);
        const std::string text = value.ToRoundTripString();
        for (const int readerZone : zones) {
          const auto read = DateTime::Parse(text, readerZone);
          ASSERT_TRUE(read.has_value()) << text << " read at " << readerZone;
          // Equality has to hold even when the instant lies outside the calendar in UTC, so it
          // cannot rest on a clamped conversion.
          ASSERT_EQ(*read, value) << text << " read at " << readerZone << ": " << read->ToRoundTripString();
          // The first reading may change the offset, but a second one at the same reader must
          // change nothing: ticks, kind and offset all stay.
          const auto again = DateTime::Parse(read->ToRoundTripString(), readerZone);
          ASSERT_TRUE(again.has_value() && Same(*again, *read)) << read->ToRoundTripString();
        }
      }
    }
  }
}

// Where the instant has a wall-clock time in the reader's zone, it is read into that zone;
// where it has none, it keeps the zone it was written in.
TEST(DateTime, DatesAtTheCalendarsEndsKeepTheirZone) {
  // Midnight at +09:00 on the first day is 01:00 at +10:00, so that reader gets its own zone. At
  // -05:00 it would fall 14 hours before the calendar starts, so the text's +09:00 stays. The last
  // day works the same way in the other direction.
  const ParseCase cases[] = {
      {"0001-01-01T00:00:00.0000000+09:00", 540, "0001-01-01T00:00:00.0000000+09:00"},
      {"0001-01-01T00:00:00.0000000+09:00", 600, "0001-01-01T01:00:00.0000000+10:00"},
      {"0001-01-01T00:00:00.0000000+09:00", -300, "0001-01-01T00:00:00.0000000+09:00"},
      {"0001-01-01T00:30:00Z", -60, "0001-01-01T00:30:00.0000000+00:00"},
      {"9999-12-31T23:59:59.9999999-05:00", 0, "9999-12-31T23:59:59.9999999-05:00"},
      {"9999-12-31T23:59:59.9999999-05:00", -360, "9999-12-31T22:59:59.9999999-06:00"},
      {"9999-12-31T23:00:00Z", 120, "9999-12-31T23:00:00.0000000+00:00"},
      {"9999-12-31T23:00:00Z", -120, "9999-12-31T21:00:00.0000000-02:00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.localOffset));
    const auto read = DateTime::Parse(c.text, c.localOffset);
    ASSERT_TRUE(read.has_value());
    // A value that keeps its written zone is still Local; one written with Z then shows +00:00.
    EXPECT_EQ(read->Kind(), DateTimeKind::Local);
    EXPECT_EQ(read->ToRoundTripString(), c.expected);
  }
}

// The general reader: ISO forms with "T" or a blank, seconds and fractions optional, "Z",
// an offset or no zone, and the invariant MM/dd/yyyy HH:mm:ss. Read at UTC+8.
TEST(DateTime, GeneralReaderTakesTheCommonForms) {
  // Most rows name the same moment, 10:11 at UTC+8. For example, 01:41-00:30 is 02:11 UTC, and
  // eight hours more make 10:11. The last two rows, read at -720, touch the calendar's ends.
  const ParseCase cases[] = {
      {"2021-03-04T10:11:12.1234567+08:00", 480, "2021-03-04T10:11:12.1234567+08:00"},
      {"2021-03-04T02:11:12Z", 480, "2021-03-04T10:11:12.0000000+08:00"},
      {"2021-03-04 02:11:12Z", 480, "2021-03-04T10:11:12.0000000+08:00"},
      {"2021-03-04 10:11:12", 480, "2021-03-04T10:11:12.0000000+08:00"},
      {"2021-03-04 10:11", 480, "2021-03-04T10:11:00.0000000+08:00"},
      {"2021-03-04T02:11Z", 480, "2021-03-04T10:11:00.0000000+08:00"},
      {"2021-03-04 01:41-00:30", 480, "2021-03-04T10:11:00.0000000+08:00"},
      {"2021-03-04T10:11:12.5", 480, "2021-03-04T10:11:12.5000000+08:00"},
      {"2021-03-04 02:11:12.123Z", 480, "2021-03-04T10:11:12.1230000+08:00"},
      {"2021-03-04 02:11:12.123456Z", 480, "2021-03-04T10:11:12.1234560+08:00"},
      {"2021-03-04T02:11:12.123456789Z", 480, "2021-03-04T10:11:12.1234567+08:00"},  // below a tick: dropped
      {"03/04/2021 10:11:12", 480, "2021-03-04T10:11:12.0000000+08:00"},
      {"12/31/9999 23:59:59", -720, "9999-12-31T23:59:59.0000000-12:00"},
      {"0001-01-01 00:00+14:00", -720, "0001-01-01T00:00:00.0000000+14:00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto read = DateTime::ParseGeneral(c.text, c.localOffset);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->Kind(), DateTimeKind::Local);
    EXPECT_EQ(read->ToRoundTripString(), c.expected);
    // What the general reader reads, the round-trip reader reads back the same.
    const auto back = DateTime::Parse(read->ToRoundTripString(), c.localOffset);
    // The general reader takes looser text, but its result must fit the strict form; a nanosecond
    // fraction has already been cut to seven digits here.
    ASSERT_TRUE(back.has_value());
    EXPECT_TRUE(Same(*back, *read));
  }
}

TEST(DateTime, GeneralReaderRejectsGarbageRangeAndTrailingText) {
  // 16 characters of valid text and a NUL, kept by the explicit length.
  const std::string withNul("2021-01-01 00:00\0", 17);
  // Being general does not make the reader lenient: padding, separators and ranges still count. An
  // offset of +14:01 is one minute beyond the limit, and a zone is not accepted after the
  // invariant form.
  const std::string_view bad[] = {
      "",
      "garbage",
      "2021-03-04",  // a date alone
      "2021-03-04T10",  // hours alone
      "2021-03-04T10:11:",
      "2021-03-04T10:11.5",  // a fraction needs seconds
      "2021-03-04T10:11:12.",
      "2021-03-04T10:11:12.1234567890",  // beyond nanoseconds
      "2021-03-04  10:11",
      "2021-03-04t10:11",
      "2021-03-04T10:11:12 Z",
      "2021-03-04T10:11:12z",
      "2021-03-04T10:11:12+08",
      "2021-03-04T10:11:12+0800",
      "2021-03-04T10:11:12+14:01",
      "2021-03-04T10:11:12+08:60",
      "2021-03-04T10:11:12Zjunk",
      "2021-03-04 10:11 ",
      " 2021-03-04 10:11",
      "2021-3-04 10:11",
      "2021-03-04 1:11",
      "2021/03/04 10:11:12",
      "2021-02-29 10:00",
      "2021-04-31 10:00",
      "2021-03-04 24:00",
      "2021-03-04 23:60",
      "2021-03-04 23:59:60",
      "0000-12-31 00:00",
      "13/01/2021 00:00:00",
      "02/29/2021 00:00:00",
      "4/3/2021 10:11:12",
      "03/04/21 10:11:12",
      "03/04/2021 10:11",  // the invariant form keeps its seconds
      "03/04/2021T10:11:12",
      "03/04/2021 10:11:12Z",
      "03/04/2021 10:11:12 PM",
      "03-04-2021 10:11:12",
      withNul,
  };
  for (const auto text : bad) {
    EXPECT_FALSE(DateTime::ParseGeneral(text, 480).has_value()) << "'" << text << "'";
  }
}
