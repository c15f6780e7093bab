#include "karvel/platform/Clock.h"

#include <mutex>
#include <utility>

namespace karvel::platform {
namespace detail {
ClockReading RealClock();
int RealSetLocalTime(const SysTime& t);
void RealSleep(int ms);
int RealUtcOffset(std::int64_t epochSeconds);
}  // namespace detail

namespace {
struct Seams {
  std::mutex lock;
  std::function<ClockReading()> now;
  std::function<int(const SysTime&)> setter;
  std::function<void(int)> sleeper;
};
Seams& TheSeams() {
  static Seams s;
  return s;
}

// Returns a copy made under the lock, so the caller runs the seam after the lock is released. A
// seam that itself replaces a seam therefore does not deadlock on the non-recursive mutex.
template <class F>
F Get(F Seams::*member) {
  auto& s = TheSeams();
  std::lock_guard<std::mutex> g(s.lock);
  return s.*member;
}

ClockReading Reading() {
  auto now = Get(&Seams::now);
  return now ? now() : detail::RealClock();
}

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}
}  // namespace

// Days from civil, after the well-known era-based algorithm.
std::int64_t CivilToSeconds(const SysTime& t) {
  std::int64_t y = t.year - (t.month <= 2 ? 1 : 0);
  const std::int64_t era = FloorDiv(y, 400);
  const std::int64_t yoe = y - era * 400;
  const std::int64_t m = t.month;
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + t.day - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  const std::int64_t days = era * 146097 + doe - 719468;
  return days * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
}

SysTime SecondsToCivil(std::int64_t seconds) {
  std::int64_t days = FloorDiv(seconds, 86400);
  std::int64_t rem = seconds - days * 86400;
  SysTime t;
  t.hour = static_cast<int>(rem / 3600);
  t.minute = static_cast<int>(rem / 60 % 60);
  t.second = static_cast<int>(rem % 60);
  t.dayOfWeek = static_cast<int>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
  days += 719468;
  const std::int64_t era = FloorDiv(days, 146097);
  const std::int64_t doe = days - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  t.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  t.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  t.year = static_cast<int>(yoe + era * 400 + (t.month <= 2 ? 1 : 0));
  return t;
}

SysTime LocalTime() {
  const ClockReading r = Reading();
  const std::int64_t ms = FloorDiv(r.utcMicros, 1000);
  // The offset is whole seconds, so it shifts the date and time but leaves the milliseconds alone.
  // For utcMicros = -1, ms is -1, the UTC second is -1 and the millisecond is 999.
  SysTime t = SecondsToCivil(FloorDiv(ms, 1000) + r.utcOffsetSeconds);
  t.millisecond = static_cast<int>(ms - FloorDiv(ms, 1000) * 1000);
  return t;
}

SysTime SystemTime() {
  const ClockReading r = Reading();
  const std::int64_t ms = FloorDiv(r.utcMicros, 1000);
  SysTime t = SecondsToCivil(FloorDiv(ms, 1000));
  t.millisecond = static_cast<int>(ms - FloorDiv(ms, 1000) * 1000);
  return t;
}

std::int64_t NowSeconds() { return FloorDiv(Reading().utcMicros, 1000000); }
std::int64_t NowMillis() { return FloorDiv(Reading().utcMicros, 1000); }

SysTime ToLocal(std::int64_t epochSeconds) {
  auto now = Get(&Seams::now);
  // The real offset is looked up for the moment being converted, not for now, since it can differ
  // between dates.
  const int offset = now ? now().utcOffsetSeconds : detail::RealUtcOffset(epochSeconds);
  return SecondsToCivil(epochSeconds + offset);
}

SysTime ToUtc(std::int64_t epochSeconds) { return SecondsToCivil(epochSeconds); }

int SetLocalTime(const SysTime& t) {
  auto setter = Get(&Seams::setter);
  if (setter) return setter(t);
#ifdef KARVEL_NO_REAL_CLOCK_SETTER
  (void)t;
  return 0;  // a test build never touches the machine's clock
#else
  return detail::RealSetLocalTime(t);
#endif
}

void SleepMillis(int ms) {
  auto sleeper = Get(&Seams::sleeper);
  if (sleeper) return sleeper(ms);
  // A seam receives zero and negative waits as well; without one they return at once.
  if (ms > 0) detail::RealSleep(ms);
}

void SetClockSeam(std::function<ClockReading()> now) {
  auto& s = TheSeams();
  std::lock_guard<std::mutex> g(s.lock);
  s.now = std::move(now);
}

void SetClockSetterSeam(std::function<int(const SysTime&)> setter) {
  auto& s = TheSeams();
  std::lock_guard<std::mutex> g(s.lock);
  s.setter = std::move(setter);
}

void SetSleepSeam(std::function<void(int)> sleeper) {
  auto& s = TheSeams();
  std::lock_guard<std::mutex> g(s.lock);
  s.sleeper = std::move(sleeper);
}

}  // namespace karvel::platform
