#pragma once
#include "engine/runtime/DateTime.h"

namespace engine {

// The wall clock. Game code asks Clock::Current(), so tests can put a TestClock in its place.
class Clock {
 public:
  virtual ~Clock();
  virtual DateTime Now() const = 0;  // Local, carrying UtcOffsetMinutes()
  virtual DateTime UtcNow() const = 0;
  virtual int UtcOffsetMinutes() const = 0;

  static Clock& Current();
  // The clock is not owned and must outlive its use; nullptr goes back to the system clock.
  static void SetCurrent(Clock* clock);
};

// The only reader of the operating system's clock and time zone.
class SystemClock : public Clock {
 public:
  DateTime Now() const override;
  DateTime UtcNow() const override;
  int UtcOffsetMinutes() const override;
};

// A clock that moves only when told. Starts at 2021-01-01 00:00:00 UTC with offset 0.
class TestClock : public Clock {
 public:
  TestClock();
  explicit TestClock(DateTime utcNow, int utcOffsetMinutes = 0);

  DateTime Now() const override;
  DateTime UtcNow() const override { return utcNow_; }
  int UtcOffsetMinutes() const override { return offsetMinutes_; }

  // A Local value is converted by its own offset; Unspecified is taken as UTC.
  void SetUtcNow(DateTime utc);
  void SetUtcOffsetMinutes(int minutes);
  // Sets both the instant and the offset from a Local value.
  void SetNow(DateTime local);
  void AdvanceSeconds(double seconds);

 private:
  DateTime utcNow_;
  int offsetMinutes_ = 0;
};

// Installs a clock for the lifetime of this object, then puts the previous one back.
class ScopedClock {
 public:
  explicit ScopedClock(Clock& clock);
  ~ScopedClock();
  ScopedClock(const ScopedClock&) = delete;
  ScopedClock& operator=(const ScopedClock&) = delete;

 private:
  Clock* previous_;
};

}  // namespace engine
