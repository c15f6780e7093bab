// Day numbers of the Gregorian calendar for the date-time sources.
// Internal: included by datetime/*.cpp only, never installed.
#pragma once

#include <cstdint>

namespace karvel::dtdetail {

// The day-number conversions work on a calendar that starts in March and
// is shifted by `kCycles` 400-year cycles, so every quantity stays unsigned
// and each division is by a constant (multiplications and shifts only).
inline constexpr std::uint32_t kCycles = 82;
inline constexpr std::uint32_t kShiftDays = 719468 + 146097 * kCycles;  // 1970-01-01 from the shifted start
inline constexpr std::uint32_t kShiftYears = 400 * kCycles;

// Days since 1970-01-01 of year/month/day, for years from -32800 on.
// `day` may lie beyond the month.
constexpr std::int32_t DaysFromCivil(std::int32_t year, std::uint32_t month, std::uint32_t day) {
  const std::uint32_t early = month <= 2 ? 1u : 0u;  // January and February end the shifted year
  const std::uint32_t y = static_cast<std::uint32_t>(year) + kShiftYears - early;
  const std::uint32_t m = early ? month + 12 : month;
  const std::uint32_t century = y / 100;
  const std::uint32_t yearDays = 1461 * y / 4 - century + century / 4;
  const std::uint32_t monthDays = (979 * m - 2919) / 32;
  return static_cast<std::int32_t>(yearDays + monthDays + day - 1 - kShiftDays);
}

struct Civil {
  std::int32_t year;
  std::uint32_t month;
  std::uint32_t day;
};

// Inverse of DaysFromCivil.
constexpr Civil CivilFromDays(std::int32_t days) {
  const std::uint32_t n = static_cast<std::uint32_t>(days) + kShiftDays;
  const std::uint32_t n1 = 4 * n + 3;
  const std::uint32_t century = n1 / 146097;
  const std::uint32_t inCentury = n1 % 146097 / 4;
  const std::uint32_t n2 = 4 * inCentury + 3;
  const std::uint64_t p2 = std::uint64_t{2939745} * n2;  // year of the century and day of the year at once
  const std::uint32_t yearOfCentury = static_cast<std::uint32_t>(p2 >> 32);
  const std::uint32_t dayOfYear = static_cast<std::uint32_t>(p2) / 2939745 / 4;
  const std::uint32_t n3 = 2141 * dayOfYear + 197913;
  const std::uint32_t m = n3 / 65536;
  const std::uint32_t d = n3 % 65536 / 2141;
  const std::uint32_t late = dayOfYear >= 306 ? 1u : 0u;  // January or February
  return Civil{static_cast<std::int32_t>(100 * century + yearOfCentury - kShiftYears + late), late ? m - 12 : m,
               d + 1};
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
