// Calendar arithmetic: the cases the whole-range check does not reach
// (times, rounding, months, invalid values, the ends of the range, zones).
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <string>

#include "karvel/datetime/CNVXDateTime.h"
#include "karvel/platform/Clock.h"
#include "support/TempDir.h"
#include "tests/datetime/FixedClock.h"
#include "tests/datetime/MakeDateTime.h"

namespace karvel {
namespace {

using test::DT;

// Pins the calendar arithmetic of CNVXDateTime to hand-checked dates. Values are built from year,
// month, day and optional time by DT, moved or measured, then read back as packed decimals such as
// 20240305 for a day or 20240305060000 for a day with its time. Tests whose result depends on the
// current time create a FixedClock first, and it must stay in scope while they run. Table loops
// stream their input, so a failure names its row.
TEST(DateTimeCalendar, CalendarFacts) {
  EXPECT_EQ(CNVXDateTime::DayMonth(1900, 2), 28);
  EXPECT_EQ(CNVXDateTime::DayMonth(2000, 2), 29);
  // A month outside 1 to 12 has no days: the answer is 0.
  EXPECT_EQ(CNVXDateTime::DayMonth(2024, 13), 0);
  EXPECT_EQ(CNVXDateTime::DayYear(2100), 365);
  const CNVXDateTime v = DT(2024, 3, 5);
  for (int y = 1900; y <= 2155; ++y) EXPECT_EQ(v.Jan1(y), DT(y, 1, 1).GetWeekDay(0)) << y;
  // Weekdays count from Sunday as 0, so 1 means that 2024 began on a Monday.
  EXPECT_EQ(v.Jan1(2024), 1);
  // A year below the range still gets an answer, and it must not depend on the value asked.
  EXPECT_EQ(v.Jan1(1800), DT(2024, 1, 1).Jan1(1800));
  EXPECT_EQ(v.GetWeekDay(0), 2);
  // Mode 1 counts from Monday as 0: a Tuesday gives 1 here and 2 in mode 0, while a Sunday gives 6
  // and 0.
  EXPECT_EQ(v.GetWeekDay(1), 1);
  EXPECT_EQ(DT(2024, 3, 10).GetWeekDay(0), 0);
  EXPECT_EQ(DT(2024, 3, 10).GetWeekDay(1), 6);
  // Day numbers outside the month are tolerated: 32 January falls on the weekday of 1 February,
  // and day 0 takes that of day 1.
  EXPECT_EQ(DT(2024, 1, 32).GetWeekDay(0), DT(2024, 2, 1).GetWeekDay(0));
  EXPECT_EQ(DT(2024, 3, 0).GetWeekDay(0), DT(2024, 3, 1).GetWeekDay(0));
  EXPECT_EQ(DT(2000, 1, 1).GetJulian(), 2451545);
  EXPECT_EQ(DT(1900, 1, 1).GetJulian(), 2415021);
  // Each year owns 370 numbers counted from 1900: 124 * 370 + 65 = 45945, where 65 is 31 + 29 + 5.
  EXPECT_EQ(v.GetSeqNbr(), 45945u);
  // The date goes in front as 240305 and the step index follows: 10:07 is second 36420, and 36420
  // / 300 gives 121.
  EXPECT_EQ(DT(2024, 3, 5, 10, 7).GetIntervalIdx(300, 0), 2403050121u);
  EXPECT_EQ(DT(2024, 3, 5, 10, 7).GetIntervalIdx(0, 0), 2403050000u + 36420u);  // a step of 0 counts as 1
  EXPECT_FLOAT_EQ(DT(2024, 3, 5, 12).GetDateFloat(), 124000.0f + 3 * 31 + 5 + 0.5f);
  EXPECT_EQ(v.IsHoliday(0, nullptr), 0);
  EXPECT_EQ(DT(2024, 3, 5, 24).GetMonthDate(), 0);  // not valid with the time
  EXPECT_EQ(DT(2024, 3, 5, 24).GetQtrDate(1), 0);
  EXPECT_EQ(DT(2024, 11, 5).GetQtrDate(1), 20241231);
}

TEST(DateTimeCalendar, WeekNumbers) {
  struct Case {
    int date, mode, want;
  };
  // 2025 starts on a Wednesday, and both 1 January and Monday 6 January are in week 1, with week 2
  // seen on the 13th. ISO numbering would put 6 January in week 2, so do not swap in an ISO
  // routine.
  for (const Case& c :
       {Case{20240103, 1, 202401}, Case{20240108, 1, 202402}, Case{20240110, 1, 202402}, Case{20250101, 1, 202501},
        Case{20250106, 1, 202501}, Case{20250113, 1, 202502}, Case{19000101, 0, 190001}, Case{21551231, 1, 215552}}) {
    const CNVXDateTime v = DT(c.date / 10000, c.date / 100 % 100, c.date % 100);
    EXPECT_EQ(v.GetWeekSeq(c.mode), c.want) << c.date;
  }
}

TEST(DateTimeCalendar, SequenceNumbersAndDaySerials) {
  CNVXDateTime v;
  EXPECT_EQ(v.SetDTFromSeq(45945), 0);
  EXPECT_EQ(v.GetDate(0), 20240305u);
  // Slot 60 belongs to 29 February in every year (31 + 29), so in 2023 it is refused and not read
  // as 1 March.
  EXPECT_EQ(v.SetDTFromSeq(123 * 370 + 60), -1);  // 29 February 2023
  EXPECT_EQ(v.SetDTFromSeq(124 * 370), -1);       // day 0
  EXPECT_EQ(v.SetDTFromSeq(124 * 370 + 368), 0);  // the reserved numbers fall in December
  EXPECT_EQ(v.GetDate(0), 20241202u);
  // Day serials put 1 January 1900 at 2, and the fraction is the part of the day: .25 is 06:00.
  EXPECT_EQ(v.SetDTFloat(2.0), 0);
  EXPECT_EQ(v.GetDT(), 19000101000000LL);
  EXPECT_EQ(v.SetDTFloat(45356.25), 0);
  EXPECT_EQ(v.GetDT(), 20240305060000LL);
  EXPECT_EQ(v.SetDTFloat(45356.5), 0);
  EXPECT_EQ(v.GetDT(), 20240305120000LL);
  // A serial before the range fails and also empties the value, so the old date is lost.
  EXPECT_EQ(v.SetDTFloat(1.0), -1);  // 1899-12-31
  EXPECT_EQ(v.IsEmpty(), 1);
  test::FixedClock clock(2024, 3, 5, 9, 30, 5);
  // The result is the distance in days from today, which the clock fixes at 5 March 2024, day
  // 2460375.
  EXPECT_EQ(v.SetDTJul(2451545), 2451545 - 2460375);
  EXPECT_EQ(v.GetDT(), 20000101000000LL);
  EXPECT_EQ(v.SetDTJul("2460376"), 1);
  EXPECT_EQ(v.GetDate(0), 20240306u);
}

TEST(DateTimeCalendar, MovingByTimeAndDays) {
  struct Case {
    CNVXDateTime from;
    int seconds;
    long long want;
  };
  // INT_MIN seconds are 24855 days, 3 hours, 14 minutes and 8 seconds. From 2024 that still lands
  // in 1956, but from 1950 it would pass 1900 and stops at the first second of the range.
  for (const Case& c : {Case{DT(2024, 3, 1), -1, 20240229235959}, Case{DT(2024, 3, 1), 86400 * 3 + 5, 20240304000005},
                        Case{DT(2024, 12, 31, 23, 59, 59), 1, 20250101000000},
                        Case{DT(2155, 12, 31, 23), 7200, 21551231235959},  // stops at the end of the range
                        Case{DT(1900, 1, 1, 1), -7200, 19000101000000}, Case{DT(2024, 3, 1), INT_MIN, 19560211204552},
                        Case{DT(1950, 1, 1), INT_MIN, 19000101000000}}) {
    CNVXDateTime v = c.from;
    v.ShiftTime(c.seconds);
    EXPECT_EQ(v.GetDT(), c.want) << c.from.GetDT() << " " << c.seconds;
  }
  CNVXDateTime f = DT(2024, 3, 1, 12);
  // The float form moves by parts of a day: noon plus 1.5 days is midnight two dates later.
  f.ShiftDate(1.5f);
  EXPECT_EQ(f.GetDT(), 20240303000000LL);
  f.ShiftDate(-0.25f);
  EXPECT_EQ(f.GetDT(), 20240302180000LL);

  // Trading days from the week's edges.
  CNVXDateTime t = DT(2024, 3, 8);  // Friday
  // The second argument 1 steps over weekends, so Friday goes to Monday.
  t.ShiftDate(1, 1);
  EXPECT_EQ(t.GetDate(0), 20240311u);
  t = DT(2024, 4, 1);
  // 29 March 2024 was Good Friday, yet the step lands on it: this move does not skip that holiday.
  t.ShiftDate(-1, 1);
  EXPECT_EQ(t.GetDate(0), 20240329u);
  t = DT(2024, 10, 1);
  t.ShiftDate(-1, 1);
  EXPECT_EQ(t.GetDate(0), 20240930u);
  t = DT(2024, 3, 9);  // Saturday
  t.ShiftMktDate(1);
  EXPECT_EQ(t.GetDate(0), 20240311u);
  t = DT(2024, 3, 10);  // Sunday
  t.ShiftMktDate(-1);
  EXPECT_EQ(t.GetDate(0), 20240308u);

  // The ends of the range hold; nothing wraps or loops.
  t = DT(2155, 12, 30, 5);
  // The date stops at the last day, but the time of 05:00 is kept.
  t.ShiftDate(INT_MAX, 0);
  EXPECT_EQ(t.GetDT(), 21551231050000LL);
  t.ShiftDate(INT_MIN, 1);
  EXPECT_EQ(t.GetDate(0), 19000101u);
  t.ShiftDate(INT_MAX, 1);
  EXPECT_GE(t.GetWeekDay(0), 1);
  EXPECT_LE(t.GetWeekDay(0), 5);
  EXPECT_EQ(t.GetYear(), 2155);

  // A day that its month does not have counts on day by day.
  CNVXDateTime bad = DT(2023, 2, 31);
  // 31 February steps forward to 1 March and back to 30 February; the value is not repaired first.
  bad.ShiftDate(1, 0);
  EXPECT_EQ(bad.GetDate(0), 20230301u);
  bad = DT(2023, 2, 31);
  bad.ShiftDate(-1, 0);
  EXPECT_EQ(bad.m_nDay, 30);
  CNVXDateTime empty;
  empty.ShiftDate(5, 0);
  EXPECT_EQ(empty.IsEmpty(), 1);
}

TEST(DateTimeCalendar, MovingByMonthsAndYears) {
  struct Case {
    int from, months, want;
  };
  // A day missing from the target month is treated by direction: forwards it becomes the first of
  // the following month (31 January to 1 March), backwards the last day of the target month (31
  // March to 29 February). Shifts beyond the range stop at its first or last day.
  for (const Case& c : {Case{20240131, 1, 20240301}, Case{20240130, 1, 20240301}, Case{20230331, -1, 20230228},
                        Case{20240331, -1, 20240229}, Case{20240131, 2, 20240331}, Case{19000129, 12, 19010129},
                        Case{19000329, 12, 19010329}, Case{20230331, 11, 20240301}, Case{20240115, 25, 20260215},
                        Case{20240115, -1000, 19400915}, Case{21551115, 3, 21551231}, Case{19000215, -3, 19000101},
                        Case{20240115, INT_MAX, 21551231}, Case{20240115, INT_MIN, 19000101}}) {
    CNVXDateTime v = DT(c.from / 10000, c.from / 100 % 100, c.from % 100, 8);
    v.ShiftMonth(c.months);
    EXPECT_EQ(static_cast<int>(v.GetDate(0)), c.want) << c.from << " " << c.months;
    EXPECT_EQ(v.GetTime(), 80000u);
  }
  CNVXDateTime y = DT(2024, 2, 29);
  // Unlike ShiftMonth, a year shift leaves the day alone, so 29 February 2025 results and is
  // invalid.
  y.ShiftYear(1);
  EXPECT_EQ(y.IsValid(), 0);
  EXPECT_EQ(y.GetYear(), 2025);
  // A shift that would leave 1900 to 2155 changes nothing, where ShiftMonth would stop at the end.
  y.ShiftYear(200);
  EXPECT_EQ(y.GetYear(), 2025);  // 2225 cannot be held
  y.ShiftYear(-126);
  EXPECT_EQ(y.GetYear(), 2025);
}

TEST(DateTimeCalendar, RoundingAndTimeShifts) {
  CNVXDateTime v = DT(2024, 3, 5, 23, 58);
  // Rounding up to exactly midnight stays on the same date as 24:00:00.
  v.RoundToNearestSec(300, 1);
  EXPECT_EQ(v.GetDate(-2), 20240305u);
  EXPECT_EQ(v.GetTime(), 240000u);
  v = DT(2024, 3, 5, 23, 58);
  v.RoundToNearestSec(300, 0);
  EXPECT_EQ(v.GetDT(), 20240305235500LL);
  v = DT(2024, 3, 5, 23, 55);
  // Past midnight the date does move: 23:55 is second 86100, the next multiple of 7000 is 91000,
  // and the 4600 seconds left over are 01:16:40.
  v.RoundToNearestSec(7000, 1);
  EXPECT_EQ(v.GetDT(), 20240306011640LL);
  v = DT(2024, 3, 5, 10, 0, 0);
  // A step of 0 must not divide by zero; rounding up still moves one second on.
  v.RoundToNearestSec(0, 1);
  EXPECT_EQ(v.GetTime(), 100001u);
  // Only the time of day is returned, wrapped within one day, except that landing exactly on
  // midnight from below gives 240000 and not 0.
  EXPECT_EQ(DT(2024, 3, 5, 0, 30).GetTimeShift(-3600), 233000u);
  EXPECT_EQ(DT(2024, 3, 5, 23, 30).GetTimeShift(3600), 3000u);
  EXPECT_EQ(DT(2024, 3, 5, 23).GetTimeShift(3600), 240000u);
  EXPECT_EQ(DT(2024, 3, 5, 1).GetTimeShift(-86400 * 3), 10000u);
}

TEST(DateTimeCalendar, Distances) {
  CNVXDateTime a = DT(2024, 3, 5, 10), b = DT(2024, 3, 6, 9);
  // Positive when the argument is the later value.
  EXPECT_EQ(a.GetDiffSec(&b), 82800);
  EXPECT_EQ(b.GetDiffSec(&a), -82800);
  EXPECT_FLOAT_EQ(a.GetDiffDays(&b), 82800.0f / 86400.0f);
  // Both end days count, so one day alone is 1, and backwards the count is -4 + 1 = -3. A date
  // outside the range gives 0.
  EXPECT_EQ(CNVXDateTime::GetDiffDays(20240305, 20240305), 1);
  EXPECT_EQ(CNVXDateTime::GetDiffDays(20240301, 20240305), 5);
  EXPECT_EQ(CNVXDateTime::GetDiffDays(20240305, 20240301), -3);
  EXPECT_EQ(CNVXDateTime::GetDiffDays(18000101, 20240301), 0);

  // Differences over the whole range need 64 bits.
  CNVXDateTime first = DT(1900, 1, 1), last = DT(2155, 12, 31, 23, 59, 59);
  EXPECT_EQ(first.GetDiffSecBig(&last), 8078572799LL);
  // The int form is held at the limits of int and does not wrap.
  EXPECT_EQ(first.GetDiffSec(&last), INT_MAX);
  EXPECT_EQ(last.GetDiffSec(&first), INT_MIN);

  struct Months {
    int self, other;
    float want;
  };
  // The sign is the reverse of GetDiffSec: positive when the object itself is later. Days left
  // over count as 31sts of a month, so 5 January to 20 March is 2 + 15/31.
  for (const Months& c :
       {Months{20240305, 20240105, 2.0f}, Months{20240305, 20240505, -2.0f},
        Months{20240320, 20240105, 2.0f + 15.0f / 31.0f}, Months{20240105, 20240320, -2.0f - 15.0f / 31.0f},
        Months{20240305, 20240305, 0.0f}, Months{21551231, 19000101, 3071.0f + 30.0f / 31.0f}}) {
    const CNVXDateTime s = DT(c.self / 10000, c.self / 100 % 100, c.self % 100);
    CNVXDateTime o = DT(c.other / 10000, c.other / 100 % 100, c.other % 100);
    EXPECT_NEAR(s.GetDiffMonth(&o), c.want, 1e-4) << c.self << " " << c.other;
  }
  // Invalid values do not make the month count run away.
  CNVXDateTime junk = DT(2155, 13, 40), start = DT(1900, 1, 1);
  EXPECT_GT(junk.GetDiffMonth(&start), 3000.0f);

  platform::SysTime sa, sb;
  sa.year = sb.year = 2024;
  sa.month = sb.month = 3;
  sa.day = sb.day = 5;
  sa.second = 10;
  sa.millisecond = 250;
  sb.second = 12;
  sb.millisecond = 0;
  EXPECT_FLOAT_EQ(CNVXDateTime::GetDiffSecsSYS(&sa, &sb), 1.75f);
}

TEST(DateTimeCalendar, LocalClockSpansAndZones) {
  test::FixedClock clock(2024, 7, 1, 12, 0, 0, 7200);
  CNVXDateTime a = DT(2024, 3, 5, 10), b = DT(2024, 3, 6, 9);
  EXPECT_EQ(a.GetDiffSecSpan(&b), 82800);  // a fixed offset: no daylight-saving change
  CNVXDateTime bad;
  CNVXDateTime other = DT(1900, 1, 2);
  // The call also changes the object: an empty value becomes 1 January 1900 before the distance is
  // taken.
  EXPECT_FLOAT_EQ(bad.GetDiffDaysSpan(&other), 1.0f);
  EXPECT_EQ(bad.GetDate(0), 19000101u);

  CNVXDateTime utc = DT(2024, 3, 5, 23);
  utc.AdjToLocal();
  EXPECT_EQ(utc.GetDT(), 20240306010000LL);

  CNVXDateTime est;
  est.SetNowEST();  // 10:00 UTC in July: daylight saving, UTC-4
  EXPECT_EQ(est.GetDT(), 20240701060000LL);
  // Measured from the machine's local time, not from UTC: 06:00 Eastern against 12:00 local.
  EXPECT_EQ(CNVXDateTime::GetESTOffsetSec(), -6 * 3600);
}

TEST(DateTimeCalendar, EasternTimeFollowsTheDaylightSavingRules) {
  struct Case {
    int y, mo, d, h, mi;
    long long want;
  };
  // The rows stand on both sides of each change. In March 01:59 is followed by 03:00; in November
  // 01:59 is followed by 01:00 again.
  for (const Case& c : {Case{2024, 1, 15, 12, 0, 20240115070000}, Case{2024, 3, 10, 6, 59, 20240310015900},
                        Case{2024, 3, 10, 7, 0, 20240310030000}, Case{2024, 11, 3, 5, 59, 20241103015900},
                        Case{2024, 11, 3, 6, 0, 20241103010000}}) {
    test::FixedClock clock(c.y, c.mo, c.d, c.h, c.mi, 0);  // UTC
    CNVXDateTime v;
    v.SetNowEST();
    EXPECT_EQ(v.GetDT(), c.want);
  }
}

TEST(DateTimeCalendar, SelfTests) {
  test::TempDir dir;
  const auto old = std::filesystem::current_path();
  // TestJulian writes Lunar.csv into the current directory, so the test moves to a temporary one
  // and back.
  std::filesystem::current_path(dir.path());
  testing::internal::CaptureStdout();
  CNVXDateTime::TestSeqNbr();
  CNVXDateTime v;
  v.TestJulian();
  const std::string log = testing::internal::GetCapturedStdout();
  std::filesystem::current_path(old);
  EXPECT_NE(log.find("SeqNbr: Last=21230531 Errors=0"), std::string::npos) << log;
  EXPECT_NE(log.find("Julian: Error=0"), std::string::npos) << log;
  const std::string csv = test::ReadAll(dir.Sub("Lunar.csv"));
  EXPECT_EQ(csv.rfind("1/1/2002,Tuesday,Series", 0), 0u) << csv.substr(0, 80);
  // A Saturday row ends right after the weekday, without the Series column.
  EXPECT_NE(csv.find("\r\n1/5/2002,Saturday\r\n"), std::string::npos);
  EXPECT_NE(csv.find("\r\n1/9/2002,Wednsday,Series"), std::string::npos);
  EXPECT_NE(csv.find("12/31/2004,Friday,Series"), std::string::npos);
  EXPECT_EQ(csv.find("2005"), std::string::npos);
  // The value ends one day past the last row written.
  EXPECT_EQ(v.GetDate(0), 20050101u);
}

}  // namespace
}  // namespace karvel
