#include "engine/runtime/Clock.h"

#include <ctime>

namespace engine {
namespace {

// Ticks from 0001-01-01 to 1970-01-01.
constexpr int64_t UNIX_EPOCH_TICKS = 621'355'968'000'000'000;

Clock* currentClock = nullptr;

struct SystemReading {
  DateTime utc;
  int offsetMinutes;
};

// The instant and the zone's offset at that instant, read together so they agree.
SystemReading ReadSystemClock() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  const int64_t ticks = UNIX_EPOCH_TICKS + static_cast<int64_t>(now.tv_sec) * TimeSpan::TICKS_PER_SECOND +
                        now.tv_nsec / 100;
  std::tm local{};
  int offset = 0;
  if (localtime_r(&now.tv_sec, &local) != nullptr) offset = static_cast<int>(local.tm_gmtoff / 60);
  return {DateTime(ticks, DateTimeKind::Utc), offset};
}

}  // namespace

Clock::~Clock() = default;

Clock& Clock::Current() {
  // Never destroyed, so the clock can still be asked while the program exits.
  static SystemClock* systemClock = new SystemClock;
  return currentClock != nullptr ? *currentClock : *systemClock;
}

void Clock::SetCurrent(Clock* clock) { currentClock = clock; }

DateTime SystemClock::Now() const {
  const SystemReading reading = ReadSystemClock();
  return reading.utc.ToLocalTime(reading.offsetMinutes);
}

DateTime SystemClock::UtcNow() const { return ReadSystemClock().utc; }

int SystemClock::UtcOffsetMinutes() const { return ReadSystemClock().offsetMinutes; }

TestClock::TestClock() : TestClock(DateTime::FromParts(2021, 1, 1, 0, 0, 0, DateTimeKind::Utc)) {}

TestClock::TestClock(DateTime utcNow, int utcOffsetMinutes) {
  SetUtcNow(utcNow);
  SetUtcOffsetMinutes(utcOffsetMinutes);
}

DateTime TestClock::Now() const { return utcNow_.ToLocalTime(offsetMinutes_); }

void TestClock::SetUtcNow(DateTime utc) { utcNow_ = utc.ToUniversalTime(); }

void TestClock::SetUtcOffsetMinutes(int minutes) {
  // Stored as a Local value would store it, so Now() and UtcOffsetMinutes() agree.
  offsetMinutes_ = DateTime(0, DateTimeKind::Local, minutes).UtcOffsetMinutes();
}

void TestClock::SetNow(DateTime local) {
  SetUtcNow(local);
  SetUtcOffsetMinutes(local.UtcOffsetMinutes());
}

void TestClock::AdvanceSeconds(double seconds) { utcNow_ = utcNow_.AddSeconds(seconds); }

ScopedClock::ScopedClock(Clock& clock) : previous_(&Clock::Current()) { Clock::SetCurrent(&clock); }

ScopedClock::~ScopedClock() { Clock::SetCurrent(previous_); }

}  // namespace engine
