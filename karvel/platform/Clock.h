// The clock, sleeping, and their test seams.
//
// Every reading of "now" in the library goes through LocalTime/SystemTime/
// NowSeconds, so a test fixes the time with SetClockSeam. Setting the clock
// goes through SetLocalTime: a build configured without the real clock
// setter (the test build) only records the request, and tests can record
// every build's requests with SetClockSetterSeam.
#pragma once

#include <cstdint>
#include <functional>

#include "karvel/platform/SysTime.h"

namespace karvel::platform {

// Microseconds since 1970-01-01 00:00:00 UTC, and the local time's offset.
struct ClockReading {
  std::int64_t utcMicros = 0;
  int utcOffsetSeconds = 0;  // local = UTC + offset
};

SysTime LocalTime();
SysTime SystemTime();       // UTC
std::int64_t NowSeconds();  // seconds since 1970 (UTC)
std::int64_t NowMillis();

// Converts between seconds since 1970 and broken-down local time with the
// system's zone rules (or the seam's fixed offset while a clock seam is set).
SysTime ToLocal(std::int64_t epochSeconds);
SysTime ToUtc(std::int64_t epochSeconds);

// Sets the local clock. Returns 0, or the system's error code.
int SetLocalTime(const SysTime& t);

// Sleeps, or hands the wait to the sleep seam.
void SleepMillis(int ms);

// Test seams (tests set them through platform/Seams.h). An empty function
// restores the system's behaviour; each returns the seam it replaces.
std::function<ClockReading()> SetClockSeam(std::function<ClockReading()> now);
std::function<int(const SysTime&)> SetClockSetterSeam(std::function<int(const SysTime&)> setter);
std::function<void(int ms)> SetSleepSeam(std::function<void(int ms)> sleeper);

// Broken-down time <-> seconds since 1970, proleptic Gregorian, no zone.
std::int64_t CivilToSeconds(const SysTime& t);
SysTime SecondsToCivil(std::int64_t seconds);

}  // namespace karvel::platform
