/*
 * Reads and sets the system clock and sleeps, converting between the library's units and the POSIX
 * time structures.
 */
#include "karvel/platform/Clock.h"

#include <cerrno>
#include <ctime>
#include <sys/time.h>

namespace karvel::platform::detail {

int RealUtcOffset(std::int64_t epochSeconds) {
  const time_t t = static_cast<time_t>(epochSeconds);
  struct tm lt {};
  if (!localtime_r(&t, &lt)) return 0;
  return static_cast<int>(lt.tm_gmtoff);
}

ClockReading RealClock() {
  struct timespec ts {};
  clock_gettime(CLOCK_REALTIME, &ts);
  ClockReading r;
  // Nanoseconds are cut, not rounded: 1 s and 2500999 ns give 1002500.
  r.utcMicros = static_cast<std::int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
  r.utcOffsetSeconds = RealUtcOffset(ts.tv_sec);
  return r;
}

int RealSetLocalTime(const SysTime& t) {
  struct tm lt {};
  lt.tm_year = t.year - 1900;
  lt.tm_mon = t.month - 1;
  lt.tm_mday = t.day;
  lt.tm_hour = t.hour;
  lt.tm_min = t.minute;
  lt.tm_sec = t.second;
  // With -1, mktime itself works out from the time zone rules whether summer time applies to the
  // given local time.
  lt.tm_isdst = -1;
  const time_t secs = mktime(&lt);
  if (secs == static_cast<time_t>(-1)) return EINVAL;
  struct timeval tv {};
  tv.tv_sec = secs;
  tv.tv_usec = t.millisecond * 1000;
  return settimeofday(&tv, nullptr) == 0 ? 0 : errno;
}

void RealSleep(int ms) {
  struct timespec ts {};
  ts.tv_sec = ms / 1000;
  ts.tv_nsec = static_cast<long>(ms % 1000) * 1000000L;
  // When a signal interrupts the sleep, nanosleep puts the time left into `ts`, so the next round
  // sleeps only the rest. Other errors end the loop.
  while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
}

}  // namespace karvel::platform::detail
