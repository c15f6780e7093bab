// The proleptic Gregorian calendar in day numbers: the one copy of the
// civil-date algorithm, the weekday, leap years and the two-digit year rule,
// for the clock, the settings' Eastern-time rule, the date texts and the
// date-time class. Pure arithmetic: no clock, no zone.
#pragma once

#include <cstdint>

namespace karvel::calendar {

// a / b rounded towards minus infinity (b > 0).
constexpr std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  const std::int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

namespace fast {
// The usual range is counted on a calendar that starts in March and is
// shifted by 82 cycles of 400 years, so every quantity stays unsigned and
// 32 bits wide and each division is by a constant (multiplications and
// shifts only): years from -32799 to 1,000,000, days up to 2^28 past the
// month's start, day numbers from that first year to 1,000,000,000.
inline constexpr std::uint32_t kShiftDays = 719468 + 146097 * 82;
inline constexpr std::uint32_t kShiftYears = 400 * 82;

constexpr bool InRange(std::int64_t year, std::int64_t month, std::int64_t day) {
  return year >= -32799 && year <= 1000000 && month >= 1 && month <= 12 && day >= -(1 << 28) && day <= (1 << 28);
}

constexpr std::int64_t DaysFromCivil(std::int64_t year, std::int64_t month, std::int64_t day) {
  const std::uint32_t early = month <= 2 ? 1u : 0u;  // January and February end the shifted year
  const std::uint32_t y = static_cast<std::uint32_t>(year + kShiftYears) - early;
  const std::uint32_t m = static_cast<std::uint32_t>(month) + (early ? 12u : 0u);
  const std::uint32_t century = y / 100;
  const std::uint32_t yearDays = 1461 * y / 4 - century + century / 4;
  const std::uint32_t monthDays = (979 * m - 2919) / 32;
  // Modulo 2^32 throughout: the true count fits 32 bits in this range.
  return static_cast<std::int32_t>(yearDays + monthDays + static_cast<std::uint32_t>(day) - 1u - kShiftDays);
}

constexpr bool InRange(std::int64_t days) { return days >= -std::int64_t{kShiftDays} && days <= 1000000000; }
}  // namespace fast

// Days since 1970-01-01 of `year`/`month`/`day` (month 1..12), for any year;
// a day beyond the month counts on into the next, day 0 is the day before
// the 1st. After the well-known era-based algorithm.
constexpr std::int64_t DaysFromCivil(std::int64_t year, std::int64_t month, std::int64_t day) {
  if (fast::InRange(year, month, day)) return fast::DaysFromCivil(year, month, day);
  const std::int64_t y = year - (month <= 2 ? 1 : 0);
  const std::int64_t era = FloorDiv(y, 400);
  const std::int64_t yoe = y - era * 400;
  const std::int64_t doy = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

struct CivilDate {
  std::int64_t year;
  int month;  // 1..12
  int day;    // 1..31
};

namespace fast {
// The date of a day number that InRange accepts.
constexpr CivilDate CivilFromDays(std::int64_t days) {
  const std::uint32_t n = static_cast<std::uint32_t>(days + kShiftDays);
  const std::uint32_t n1 = 4 * n + 3;
  const std::uint32_t century = n1 / 146097;
  const std::uint32_t inCentury = n1 % 146097 / 4;
  const std::uint32_t n2 = 4 * inCentury + 3;
  const std::uint64_t p2 = std::uint64_t{2939745} * n2;  // year of the century and day of the year at once
  const std::uint32_t yearOfCentury = static_cast<std::uint32_t>(p2 >> 32);
  const std::uint32_t dayOfYear = static_cast<std::uint32_t>(p2) / 2939745 / 4;
  const std::uint32_t n3 = 2141 * dayOfYear + 197913;
  const std::uint32_t m = n3 / 65536;
  const std::uint32_t late = dayOfYear >= 306 ? 1u : 0u;  // January or February
  return CivilDate{std::int64_t{100 * century + yearOfCentury + late} - kShiftYears,
                   static_cast<int>(late ? m - 12 : m), static_cast<int>(n3 % 65536 / 2141 + 1)};
}
}  // namespace fast

// The date of day number `days` (the inverse of DaysFromCivil).
constexpr CivilDate CivilFromDays(std::int64_t days) {
  if (fast::InRange(days)) return fast::CivilFromDays(days);
  days += 719468;
  const std::int64_t era = FloorDiv(days, 146097);
  const std::int64_t doe = days - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  return CivilDate{yoe + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

// Weekday of day number `days`, 0 = Sunday (1970-01-01 was a Thursday).
constexpr int WeekDay(std::int64_t days) {
  const std::int64_t k = days + 4;
  return static_cast<int>(k - FloorDiv(k, 7) * 7);
}

constexpr bool IsLeapYear(std::int64_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// Days of `month` (1 to 12) in `year`: 28 to 31; 0 for another month.
constexpr int DaysInMonth(std::int64_t year, int month) {
  constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return (month == 2 && IsLeapYear(year)) ? 29 : kDays[month - 1];
}

// Two-digit years: below 70 are 2000 onward, then below 100 are 1900 onward
// (24 is 2024, 85 is 1985); other years stay as they are.
constexpr int FullYear(int year) {
  if (year < 70) year += 2000;
  if (year < 100) year += 1900;
  return year;
}

// Seconds to add to UTC for US Eastern time at `utcSeconds` (seconds since
// 1970-01-01 UTC): -14,400 while US daylight saving is in force (second
// Sunday of March, 2:00 local, to the first Sunday of November, 2:00
// local), otherwise -18,000.
constexpr int UsEasternOffsetAt(std::int64_t utcSeconds) {
  const std::int64_t year = CivilFromDays(FloorDiv(utcSeconds, 86400)).year;
  // Seconds at `hourUtc` on the n-th Sunday of `month`.
  const auto nthSunday = [year](int month, int n, int hourUtc) {
    const std::int64_t first = DaysFromCivil(year, month, 1);
    return (first + (7 - WeekDay(first)) % 7 + std::int64_t{7} * (n - 1)) * 86400 + std::int64_t{hourUtc} * 3600;
  };
  // 2:00 EST is 7:00 UTC; 2:00 EDT is 6:00 UTC.
  const std::int64_t start = nthSunday(3, 2, 7);
  const std::int64_t end = nthSunday(11, 1, 6);
  return utcSeconds >= start && utcSeconds < end ? -14400 : -18000;
}

}  // namespace karvel::calendar
