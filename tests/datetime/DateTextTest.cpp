#include <gtest/gtest.h>

#include "karvel/datetime/DateText.h"
#include "karvel/platform/Clock.h"
#include "karvel/platform/Seams.h"

namespace {

// The local clock reads 15 June 2031, 10:00, so "the current year" is 2031.
class DateText : public testing::Test {
 protected:
  void SetUp() override {
    karvel::platform::SysTime t;
    t.year = 2031;
    t.month = 6;
    t.day = 15;
    t.hour = 10;
    const std::int64_t micros = karvel::platform::CivilToSeconds(t) * 1000000;
    clock.emplace([micros] { return karvel::platform::ClockReading{micros, 0}; });
  }
  std::optional<karvel::platform::ScopedClock> clock;
};

struct MonthCase {
  int year, month, days;
};

TEST_F(DateText, DaysInYearAndMonth) {
  EXPECT_EQ(karvel::DaysInYear(1900), 365);
  EXPECT_EQ(karvel::DaysInYear(2000), 366);
  EXPECT_EQ(karvel::DaysInYear(2024), 366);
  EXPECT_EQ(karvel::DaysInYear(2023), 365);
  // Leap and common Februaries in turn: no answer leaks into the next.
  const MonthCase cases[] = {{2024, 2, 29}, {2023, 2, 28}, {2000, 2, 29},  {1900, 2, 28}, {2024, 2, 29}, {2023, 2, 28},
                             {2024, 1, 31}, {2024, 4, 30}, {2023, 12, 31}, {2024, 0, 0},  {2024, 13, 0}, {2024, -1, 0}};
  for (const MonthCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.year << "-" << c.month);
    EXPECT_EQ(karvel::DaysInMonth(c.year, c.month), c.days);
  }
}

struct ParseCase {
  const char* name;
  const char* text;
  int result;
};

const ParseCase kDateCases[] = {
    {"AlreadyPacked", "20240131", 20240131},
    {"PackedLowEnd", "18000101", 18000101},
    {"DashedFull", "2024-01-31", 20240131},
    {"DashedTwoDigitYear", "24-2-29", 20240229},
    {"DashedEightiesYear", "85-12-01", 19851201},
    {"DashedBadYear", "3000-01-01", -1},
    {"DashedBadMonth", "2024-13-01", -2},
    {"DashedBadDay", "2023-02-29", -3},
    {"NumberYearInFront", "240131", 20240131},
    {"NumberShortYear", "990704", 19990704},
    {"NumberYearZero", "0131", 20000131},
    {"NumberBadYear", "3100000", -1},
    {"NotADigit", "abc", -1},
    {"SlashedFull", "7/4/1999", 19990704},
    {"SlashedTwoDigitYear", "2/29/24", 20240229},
    {"SlashedCurrentYear", "12/31", 20311231},
    {"SlashedBadDay", "2/30/2024", -3},
    {"SlashedBadMonth", "13/1/2024", -2},
    {"SlashedBadYear", "1/1/3000", -1},
    {"SlashedCurrentYearBadDay", "2/29", -3},
    {"Null", nullptr, -1},
};

TEST_F(DateText, ParseDateText) {
  for (const ParseCase& c : kDateCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(karvel::ParseDateText(c.text), c.result);
  }
}

const ParseCase kTimeCases[] = {
    {"AfternoonLowerCase", "1:05:09 pm", 130509},
    {"NoonStays", "12:00 PM", 120000},
    {"Morning", "7:30", 73000},
    {"MorningWithSeconds", "07:30:15 AM", 73015},
    {"HoursOnly", "9", 90000},
    {"HoursAndMinutes", "930", 93000},
    {"AlreadyPacked", "123456", 123456},
    {"PackedLowEnd", "2400", 2400},
    {"BadHour", "24:00", -1},
    {"BadMinute", "10:60", -2},
    {"BadSecond", "10:59:60", -3},
    {"NegativeNumber", "-5", -1},
    {"Null", nullptr, -1},
};

TEST_F(DateText, ParseTimeText) {
  for (const ParseCase& c : kTimeCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(karvel::ParseTimeText(c.text), c.result);
  }
}

}  // namespace
