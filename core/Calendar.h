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

// Days since 1970-01-01 of `year`/`month`/`day` (month 1..12), for any year;
// a day beyond the month counts on into the next, day 0 is the day before
// the 1st. After the well-known era-based algorithm.
constexpr std::int64_t DaysFromCivil(std::int64_t year, std::int64_t month, std::int64_t day) {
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

// The date of day number `days` (the inverse of DaysFromCivil).
constexpr CivilDate CivilFromDays(std::int64_t days) {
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

}  // namespace karvel::calendar
