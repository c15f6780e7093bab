// Day numbers of the Gregorian calendar for the date-time sources.
// Internal: included by datetime/*.cpp only, never installed.
#pragma once

#include <cstdint>

namespace karvel::dtdetail {

// Days since 1970-01-01 of year/month/day, for years from 1 on (no era
// arithmetic below year 0 is needed). `day` may lie beyond the month.
constexpr std::int32_t DaysFromCivil(std::int32_t year, std::uint32_t month, std::uint32_t day) {
  const std::int32_t y = year - (month <= 2 ? 1 : 0);
  const std::int32_t era = y / 400;
  const std::uint32_t yoe = static_cast<std::uint32_t>(y - era * 400);
  const std::uint32_t mp = month > 2 ? month - 3 : month + 9;
  const std::uint32_t doy = (153 * mp + 2) / 5 + day - 1;
  const std::uint32_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int32_t>(doe) - 719468;
}

struct Civil {
  std::int32_t year;
  std::uint32_t month;
  std::uint32_t day;
};

// Inverse of DaysFromCivil for days from 0001-03-01 on.
constexpr Civil CivilFromDays(std::int32_t days) {
  const std::int32_t z = days + 719468;
  const std::int32_t era = z / 146097;
  const std::uint32_t doe = static_cast<std::uint32_t>(z - era * 146097);
  const std::uint32_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::uint32_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::uint32_t mp = (5 * doy + 2) / 153;
  const std::uint32_t d = doy - (153 * mp + 2) / 5 + 1;
  const std::uint32_t m = mp < 10 ? mp + 3 : mp - 9;
  return Civil{static_cast<std::int32_t>(yoe) + era * 400 + (m <= 2 ? 1 : 0), m, d};
}

// The range a value can hold, as day numbers.
inline constexpr std::int32_t kFirstDay = DaysFromCivil(1900, 1, 1);
inline constexpr std::int32_t kLastDay = DaysFromCivil(2155, 12, 31);
// Julian day number of 1970-01-01.
inline constexpr std::int32_t kJulian1970 = 2440588;

// Weekday of a day number, 0 = Sunday (1970-01-01 was a Thursday).
constexpr int WeekDaySun(std::int32_t days) {
  const std::int32_t w = (days + 4) % 7;
  return static_cast<int>(w < 0 ? w + 7 : w);
}

// Compares the six members year..second up to `level` (1..5, else 6).
inline int CompareMembers(const std::uint8_t (&a)[6], const std::uint8_t (&b)[6], int level) {
  const int n = (level >= 1 && level <= 5) ? level : 6;
  for (int i = 0; i < n; ++i) {
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  }
  return 0;
}

}  // namespace karvel::dtdetail
