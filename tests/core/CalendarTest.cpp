// The calendar's day numbers against the standard library's civil calendar,
// and its small rules as tables.
#include "karvel/core/Calendar.h"

#include <gtest/gtest.h>

#include <chrono>

namespace karvel::calendar {
namespace {

std::int64_t StdDays(std::int64_t year, int month, int day) {
  using namespace std::chrono;
  return sys_days{std::chrono::year{static_cast<int>(year)} / month / day}.time_since_epoch().count();
}

TEST(Calendar, DayNumbersMatchTheCivilCalendarBothWays) {
  // Every 37th day over about two thousand years either side of 1970, and
  // the days around era and century boundaries.
  for (std::int64_t days = -800000; days <= 800000; days += 37) {
    const CivilDate c = CivilFromDays(days);
    ASSERT_EQ(StdDays(c.year, c.month, c.day), days) << c.year << "-" << c.month << "-" << c.day;
    ASSERT_EQ(DaysFromCivil(c.year, c.month, c.day), days);
    const auto weekday = std::chrono::weekday{std::chrono::sys_days{std::chrono::days{days}}};
    ASSERT_EQ(WeekDay(days), static_cast<int>(weekday.c_encoding())) << days;
  }
  struct Case {
    std::int64_t year;
    int month, day;
    std::int64_t days;
    int weekday;  // 0 = Sunday
  } cases[] = {
      {1970, 1, 1, 0, 4},
      {1969, 12, 31, -1, 3},
      {2000, 2, 29, 11016, 2},
      {2000, 3, 1, 11017, 3},
      {1900, 3, 1, -25508, 4},
      {0, 3, 1, -719468, 3},
      {-1, 12, 31, -719529, 5},
      // A day beyond the month counts on; day 0 is the day before the 1st.
      {2023, 2, 29, 19417, 3},
      {2024, 3, 0, 19782, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.year << "-" << c.month << "-" << c.day);
    EXPECT_EQ(DaysFromCivil(c.year, c.month, c.day), c.days);
    EXPECT_EQ(WeekDay(c.days), c.weekday);
  }
}

TEST(Calendar, LeapYearsMonthLengthsAndTwoDigitYears) {
  struct Month {
    std::int64_t year;
    int month, days;
  } months[] = {{2024, 2, 29}, {2023, 2, 28},  {1900, 2, 28}, {2000, 2, 29},
                {2023, 4, 30}, {2023, 12, 31}, {2023, 0, 0},  {2023, 13, 0}};
  for (const Month& m : months) EXPECT_EQ(DaysInMonth(m.year, m.month), m.days) << m.year << "-" << m.month;
  EXPECT_TRUE(IsLeapYear(-4));
  EXPECT_FALSE(IsLeapYear(2100));
  struct Year {
    int given, full;
  } years[] = {{0, 2000}, {24, 2024}, {69, 2069}, {70, 1970}, {99, 1999}, {100, 100}, {1985, 1985}, {-1, 1999}};
  for (const Year& y : years) EXPECT_EQ(FullYear(y.given), y.full) << y.given;
}

}  // namespace
}  // namespace karvel::calendar
