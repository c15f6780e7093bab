#include "karvel/platform/Clock.h"

#include <utility>

#include "karvel/core/Calendar.h"
#include "karvel/platform/detail/SeamHolder.h"

// The system's side of this file.
#if defined(_WIN32)
#include "win32/Clock.inc"
#else
#include "posix/Clock.inc"
#endif

namespace karvel::platform {
namespace {
detail::SeamHolder<std::function<ClockReading()>>& NowSeam() {
  static detail::SeamHolder<std::function<ClockReading()>> seam;
  return seam;
}
detail::SeamHolder<std::function<int(const SysTime&)>>& SetterSeam() {
  static detail::SeamHolder<std::function<int(const SysTime&)>> seam;
  return seam;
}
detail::SeamHolder<std::function<void(int)>>& SleepSeam() {
  static detail::SeamHolder<std::function<void(int)>> seam;
  return seam;
}

ClockReading Reading() {
  auto now = NowSeam().Get();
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
  auto now = NowSeam().Get();
  const int offset = now ? now().utcOffsetSeconds : detail::RealUtcOffset(epochSeconds);
  return SecondsToCivil(epochSeconds + offset);
}

SysTime ToUtc(std::int64_t epochSeconds) { return SecondsToCivil(epochSeconds); }

int SetLocalTime(const SysTime& t) {
  auto setter = SetterSeam().Get();
  if (setter) return setter(t);
#ifdef KARVEL_NO_REAL_CLOCK_SETTER
  (void)t;
  return 0;  // a test build never touches the machine's clock
#else
  return detail::RealSetLocalTime(t);
#endif
}

void SleepMillis(int ms) {
  auto sleeper = SleepSeam().Get();
  if (sleeper) return sleeper(ms);
  if (ms > 0) detail::RealSleep(ms);
}

std::function<ClockReading()> SetClockSeam(std::function<ClockReading()> now) { return NowSeam().Set(std::move(now)); }

std::function<int(const SysTime&)> SetClockSetterSeam(std::function<int(const SysTime&)> setter) {
  return SetterSeam().Set(std::move(setter));
}

std::function<void(int)> SetSleepSeam(std::function<void(int)> sleeper) { return SleepSeam().Set(std::move(sleeper)); }

}  // namespace karvel::platform
