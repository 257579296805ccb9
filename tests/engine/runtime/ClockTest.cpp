/*
 * Checks the clocks that hand out the current time: a settable one holding an instant and an
 * offset, the process-wide current clock that scoped guards swap, and one that reads the operating
 * system. The first test carries a single clock through its setters, so each expectation builds on
 * the state left by the lines before it. The second relies on guards ending in reverse order of
 * creation. The last changes TZ for the whole process, and a small guard puts it back after each
 * loop pass.
 */
#include "engine/runtime/Clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

using engine::Clock;
using engine::DateTime;
using engine::DateTimeKind;
using engine::TestClock;

TEST(TestClock, SetsAndAdvancesTheInstantAndTheOffset) {
  TestClock clock(DateTime::FromParts(2021, 3, 4, 2, 0, 0, DateTimeKind::Utc), 480);
  EXPECT_EQ(clock.UtcNow().ToRoundTripString(), "2021-03-04T02:00:00.0000000Z");
  EXPECT_EQ(clock.Now().ToRoundTripString(), "2021-03-04T10:00:00.0000000+08:00");
  EXPECT_EQ(clock.UtcOffsetMinutes(), 480);

  clock.AdvanceSeconds(3600.5);
  EXPECT_EQ(clock.Now().ToRoundTripString(), "2021-03-04T11:00:00.5000000+08:00");

  // A new offset moves the wall clock, not the instant.
  const DateTime before = clock.UtcNow();
  // 03:00:00.5 UTC less five hours falls on the day before, so the date changes as well as the
  // hour.
  clock.SetUtcOffsetMinutes(-300);
  EXPECT_EQ(clock.UtcNow(), before);
  EXPECT_EQ(clock.Now().ToRoundTripString(), "2021-03-03T22:00:00.5000000-05:00");

  // A Local value handed to SetUtcNow is converted by its own offset.
  clock.SetUtcNow(DateTime::FromParts(2022, 1, 1, 9, 0, 0, DateTimeKind::Local, 540));
  // 09:00 less 540 minutes is midnight UTC. Only the instant is taken over; the clock keeps its
  // own -300.
  EXPECT_EQ(clock.UtcNow().ToRoundTripString(), "2022-01-01T00:00:00.0000000Z");
  EXPECT_EQ(clock.UtcOffsetMinutes(), -300);

  // Unlike SetUtcNow, SetNow takes the value's offset along with its instant.
  clock.SetNow(DateTime::FromParts(2022, 6, 1, 12, 0, 0, DateTimeKind::Local, 120));
  EXPECT_EQ(clock.UtcOffsetMinutes(), 120);
  EXPECT_EQ(clock.Now().ToRoundTripString(), "2022-06-01T12:00:00.0000000+02:00");
  EXPECT_EQ(clock.Now().Kind(), DateTimeKind::Local);
  EXPECT_EQ(clock.UtcNow().Kind(), DateTimeKind::Utc);
}

TEST(TestClock, CurrentClockCanBeReplacedAndRestored) {
  Clock& system = Clock::Current();
  TestClock outer;
  {
    engine::ScopedClock useOuter(outer);
    EXPECT_EQ(&Clock::Current(), &outer);
    TestClock inner;
    {
      engine::ScopedClock useInner(inner);
      EXPECT_EQ(&Clock::Current(), &inner);
    }
    EXPECT_EQ(&Clock::Current(), &outer);
    EXPECT_EQ(Clock::Current().UtcNow().ToRoundTripString(), "2021-01-01T00:00:00.0000000Z");
  }
  EXPECT_EQ(&Clock::Current(), &system);

  Clock::SetCurrent(&outer);
  // Null selects the system clock again, whatever was set before.
  Clock::SetCurrent(nullptr);
  EXPECT_EQ(&Clock::Current(), &system);
  EXPECT_NE(dynamic_cast<engine::SystemClock*>(&Clock::Current()), nullptr);
}

namespace {

// Sets the TZ variable for one test and puts the old value back.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* zone) {
    // The text is copied because setenv may invalidate the pointer that getenv returned.
    if (const char* old = std::getenv("TZ")) saved_ = old;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~ScopedTimeZone() {
    if (saved_) setenv("TZ", saved_->c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }

 private:
  // Empty when TZ was not set at all, which the destructor must tell apart from TZ set to an empty
  // text.
  std::optional<std::string> saved_;
};

}  // namespace

TEST(SystemClock, LocalTimeFollowsTheOperatingSystemZone) {
  engine::SystemClock clock;
  // POSIX zones count west of Greenwich as positive: "XYZ-8" is UTC+08:00.
  const struct {
    const char* zone;
    int offsetMinutes;
  } zones[] = {{"XYZ-8", 480}, {"XYZ+5:30", -330}, {"UTC0", 0}};
  for (const auto& z : zones) {
    SCOPED_TRACE(z.zone);
    ScopedTimeZone zone(z.zone);
    EXPECT_EQ(clock.UtcOffsetMinutes(), z.offsetMinutes);
    const DateTime utc = clock.UtcNow();
    const DateTime local = clock.Now();
    EXPECT_EQ(utc.Kind(), DateTimeKind::Utc);
    EXPECT_EQ(local.Kind(), DateTimeKind::Local);
    EXPECT_EQ(local.UtcOffsetMinutes(), z.offsetMinutes);
    // Two readings a moment apart: the same instant within a few seconds.
    EXPECT_LT(std::abs((local - utc).TotalSeconds()), 5.0);
    EXPECT_GE(utc.Year(), 2020);
  }
}
