#include "karvel/platform/Clock.h"

#include <mutex>
#include <utility>

#include "karvel/core/Calendar.h"

// The system's side of this file.
#if defined(_WIN32)
#include "win32/Clock.inc"
#else
#include "posix/Clock.inc"
#endif

namespace karvel::platform {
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

using calendar::FloorDiv;
}  // namespace

std::int64_t CivilToSeconds(const SysTime& t) {
  return calendar::DaysFromCivil(t.year, t.month, t.day) * 86400 + std::int64_t{t.hour} * 3600 +
         std::int64_t{t.minute} * 60 + t.second;
}

SysTime SecondsToCivil(std::int64_t seconds) {
  const std::int64_t days = FloorDiv(seconds, 86400);
  const std::int64_t rem = seconds - days * 86400;
  const calendar::CivilDate date = calendar::CivilFromDays(days);
  SysTime t;
  t.year = static_cast<int>(date.year);
  t.month = date.month;
  t.day = date.day;
  t.dayOfWeek = calendar::WeekDay(days);
  t.hour = static_cast<int>(rem / 3600);
  t.minute = static_cast<int>(rem / 60 % 60);
  t.second = static_cast<int>(rem % 60);
  return t;
}

SysTime LocalTime() {
  const ClockReading r = Reading();
  const std::int64_t ms = FloorDiv(r.utcMicros, 1000);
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
  if (ms > 0) detail::RealSleep(ms);
}

std::function<ClockReading()> SetClockSeam(std::function<ClockReading()> now) {
  auto& s = TheSeams();
  std::lock_guard<std::mutex> g(s.lock);
  return std::exchange(s.now, std::move(now));
}

std::function<int(const SysTime&)> SetClockSetterSeam(std::function<int(const SysTime&)> setter) {
  auto& s = TheSeams();
  std::lock_guard<std::mutex> g(s.lock);
  return std::exchange(s.setter, std::move(setter));
}

std::function<void(int)> SetSleepSeam(std::function<void(int)> sleeper) {
  auto& s = TheSeams();
  std::lock_guard<std::mutex> g(s.lock);
  return std::exchange(s.sleeper, std::move(sleeper));
}

}  // namespace karvel::platform
