// Fixes the platform clock for one test: a local date and time to the
// millisecond and the zone offset; restored at the end of the scope.
#pragma once

#include <cstdint>

#include "karvel/platform/Clock.h"
#include "karvel/platform/Seams.h"

namespace karvel::test {

class FixedClock {
 public:
  FixedClock(int year, int month, int day, int hour, int minute, int second, int offsetSeconds = 0,
             int millisecond = 0) {
    platform::SysTime local;
    local.year = year;
    local.month = month;
    local.day = day;
    local.hour = hour;
    local.minute = minute;
    local.second = second;
    m_nOffset = offsetSeconds;
    m_nUtcMicros = (platform::CivilToSeconds(local) - offsetSeconds) * 1000000 + millisecond * 1000LL;
    m_seam.emplace([this] { return platform::ClockReading{m_nUtcMicros, m_nOffset}; });
  }
  FixedClock(const FixedClock&) = delete;
  FixedClock& operator=(const FixedClock&) = delete;

  // Moves the clock to a local time (used by clock-setter recorders).
  void SetLocal(const platform::SysTime& local) {
    m_nUtcMicros = (platform::CivilToSeconds(local) - m_nOffset) * 1000000 + local.millisecond * 1000LL;
  }
  std::int64_t m_nUtcMicros = 0;
  int m_nOffset = 0;

 private:
  std::optional<platform::ScopedClock> m_seam;
};

}  // namespace karvel::test
