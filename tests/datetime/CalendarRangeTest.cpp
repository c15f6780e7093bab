// Every day the value can hold, 1900-01-01 to 2155-12-31, checked against an
// independent calendar (the civil-date library of the date/date.h header).
#include <date/date.h>
#include <gtest/gtest.h>

#include <vector>

#include "karvel/datetime/CNVXDateTime.h"
#include "tests/datetime/FixedClock.h"

namespace karvel {
namespace {

using date::days;
using date::sys_days;
using date::year_month_day;

// Julian day number of 1970-01-01, the day sys_days counts from; adding it turns a sys_days count
// into a Julian day.
constexpr int kJulian1970 = 2440588;
const sys_days kFirst = sys_days{date::year{1900} / 1 / 1};
const sys_days kLast = sys_days{date::year{2155} / 12 / 31};

CNVXDateTime Make(sys_days d, int hour = 0, int min = 0, int sec = 0) {
  const year_month_day ymd{d};
  CNVXDateTime v;
  v.SetDate(static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
            static_cast<int>(static_cast<unsigned>(ymd.day())));
  v.SetTime(static_cast<unsigned char>(hour), static_cast<unsigned char>(min), static_cast<unsigned char>(sec));
  return v;
}

// The date as a decimal number, year * 10000 + month * 100 + day: 2024-03-05 becomes 20240305.
int Packed(sys_days d) {
  const year_month_day ymd{d};
  return static_cast<int>(ymd.year()) * 10000 + static_cast<int>(static_cast<unsigned>(ymd.month())) * 100 +
         static_cast<int>(static_cast<unsigned>(ymd.day()));
}

int Sunday0(sys_days d) { return static_cast<int>(date::weekday{d}.c_encoding()); }
bool IsWeekend(sys_days d) { return Sunday0(d) == 0 || Sunday0(d) == 6; }

// Pins a date to the nearer end of the range, the result expected of a shift that would leave it.
sys_days Clamp(sys_days d) { return d < kFirst ? kFirst : d > kLast ? kLast : d; }

// Trading days counted one calendar day at a time.
sys_days StepTrading(sys_days d, int n) {
  // For n = 0 the direction doesn't matter, as the loop never runs and d comes back unchanged,
  // even on a weekend.
  const int dir = n > 0 ? 1 : -1;
  for (int left = n > 0 ? n : -n; left > 0;) {
    // Weekend days are stepped over without being counted, so one day forward from a Friday or a
    // Saturday is the Monday.
    d += days{dir};
    if (!IsWeekend(d)) --left;
  }
  return d;
}

TEST(CalendarRange, EveryDayAgreesWithTheReferenceCalendar) {
  int checked = 0;
  for (sys_days d = kFirst; d <= kLast; d += days{1}) {
    const CNVXDateTime v = Make(d, 10, 20, 30);
    const year_month_day ymd{d};
    const int y = static_cast<int>(ymd.year());
    const unsigned m = static_cast<unsigned>(ymd.month());
    ASSERT_EQ(v.IsValid(), 1) << Packed(d);
    ASSERT_EQ(v.GetJulian(), d.time_since_epoch().count() + kJulian1970) << Packed(d);
    ASSERT_EQ(v.GetWeekDay(0), Sunday0(d)) << Packed(d);
    // Adding 6 modulo 7 renumbers the week from Monday: Monday goes from 1 to 0 and Sunday from 0
    // to 6.
    ASSERT_EQ(v.GetWeekDay(1), (Sunday0(d) + 6) % 7) << Packed(d);
    ASSERT_EQ((v.GetJulian() + 1) % 7, v.GetWeekDay(0)) << Packed(d);
    // The Julian day of a Monday is a multiple of 7, so all days from Monday to Sunday share a
    // number. Thursday 1970-01-01 gives (2440588 - 3) / 7 = 348655.
    ASSERT_EQ(v.GetJulianWeek(1), (v.GetJulian() - (Sunday0(d) + 6) % 7) / 7) << Packed(d);
    ASSERT_EQ(CNVXDateTime::DayMonth(y, static_cast<int>(m)),
              static_cast<int>(static_cast<unsigned>(year_month_day{ymd.year() / ymd.month() / date::last}.day())));
    ASSERT_EQ(CNVXDateTime::DayYear(y), ymd.year().is_leap() ? 366 : 365);

    // Starts of weeks, months and quarters.
    const sys_days sunStart = d - days{Sunday0(d)};
    const sys_days monStart = d - days{(Sunday0(d) + 6) % 7};
    // 1900-01-01 is a Monday, so the Sunday that starts its week lies before the range and the
    // expected result is 0 until the first Sunday. Weeks that start on Monday have no such gap.
    ASSERT_EQ(v.GetWeekStart(0), sunStart < kFirst ? 0 : Packed(sunStart)) << Packed(d);
    ASSERT_EQ(v.GetWeekStart(1), Packed(monStart)) << Packed(d);
    ASSERT_EQ(v.GetMonthDate(), Packed(sys_days{ymd.year() / ymd.month() / 1}));
    // Integer division finds the quarter's first month: for May, (5 - 1) / 3 * 3 + 1 = 4.
    const date::month q0{(m - 1) / 3 * 3 + 1};
    ASSERT_EQ(v.GetQtrDate(0), Packed(sys_days{ymd.year() / q0 / 1}));
    ASSERT_EQ(v.GetQtrDate(1), Packed(sys_days{ymd.year() / (q0 + date::months{2}) / date::last}));

    // Week numbers: the week's first day stepped back a week at a time within the year.
    int k = 1;
    // Days before the year's first Monday count as week 1, and so does the week of that Monday:
    // 2025-01-02 and 2025-01-08 both give 202501, and 2025-01-13 gives 202502.
    for (sys_days w = monStart - days{7}; year_month_day{w}.year() == ymd.year(); w -= days{7}) ++k;
    if (year_month_day{monStart}.year() != ymd.year()) k = 1;
    ASSERT_EQ(v.GetWeekSeq(1), y * 100 + k) << Packed(d);

    // Sequence numbers come back.
    CNVXDateTime back;
    ASSERT_EQ(back.SetDTFromSeq(v.GetSeqNbr()), 0);
    ASSERT_EQ(back.Compare(&v, 3), 0) << Packed(d);

    // Shifts over calendar days, stopping at the ends of the range.
    for (int n : {1, -1, 7, -7, 31, -31, 366, -366, 40000, -40000}) {
      CNVXDateTime s = v;
      s.ShiftDate(n, 0);
      ASSERT_EQ(static_cast<int>(s.GetDate(0)), Packed(Clamp(d + days{n}))) << Packed(d) << " " << n;
      ASSERT_EQ(s.GetTime(), 102030u);
    }
    // Shifts over trading days (the reference steps a day at a time).
    for (int n : {1, -1, 2, -2, 5, -5, 13, -13}) {
      const sys_days want = StepTrading(d, n);
      // Targets outside the range are left out, so this loop sets no expectation for trading-day
      // shifts that run past an end.
      if (want < kFirst || want > kLast) continue;
      CNVXDateTime s = v;
      s.ShiftMktDate(n);
      ASSERT_EQ(static_cast<int>(s.GetDate(0)), Packed(want)) << Packed(d) << " " << n;
    }
    ++checked;
  }
  // Shows that the loop really covered both end dates, 93502 days in all.
  EXPECT_EQ(checked, (kLast - kFirst).count() + 1);
}

TEST(CalendarRange, DifferencesAndDayNumbersAgreeWithTheReferenceCalendar) {
  test::FixedClock clock(2024, 3, 5, 9, 30, 5);
  const std::vector<sys_days> anchors = {kFirst, sys_days{date::year{2000} / 2 / 29}, kLast};
  for (sys_days d = kFirst; d <= kLast; d += days{1}) {
    CNVXDateTime v = Make(d, 23, 59, 59);
    for (sys_days a : anchors) {
      CNVXDateTime other = Make(a, 0, 0, 1);
      // Seconds from v to other. v stands at 23:59:59 (86399) and other at 00:00:01 (1), so even
      // on the same day the result is -86398.
      const long long want = (a - d).count() * 86400LL + 1 - 86399;
      ASSERT_EQ(v.GetDiffSecBig(&other), want) << Packed(d);
      // Differences beyond about 68 years don't fit in 32 bits; GetDiffSec must then give the
      // nearest limit while GetDiffSecBig keeps the exact value.
      if (want >= INT32_MIN && want <= INT32_MAX) {
        ASSERT_EQ(v.GetDiffSec(&other), want);
      } else {
        ASSERT_EQ(v.GetDiffSec(&other), want > 0 ? INT32_MAX : INT32_MIN);
      }
    }
    // Calendar days counted at both ends.
    const int n = (sys_days{date::year{2024} / 3 / 5} - d).count();
    // Both end days count: the same day gives 1 and 2024-03-04 gives 2.
    ASSERT_EQ(CNVXDateTime::GetDiffDays(Packed(d), 20240305), n + 1) << Packed(d);

    // Setting from day numbers.
    CNVXDateTime j;
    const int jdn = d.time_since_epoch().count() + kJulian1970;
    j.SetDTJul(jdn);
    ASSERT_EQ(static_cast<int>(j.GetDate(0)), Packed(d));
    ASSERT_EQ(j.GetTime(), 0u);
    CNVXDateTime f;
    // Day 0 of this count is 1899-12-30, which makes 1900-01-01 day 2. The fraction is the part of
    // the day, so 0.25 is 06:00:00, read back as 60000.
    ASSERT_EQ(f.SetDTFloat(static_cast<double>(jdn - 2415019) + 0.25), 0);
    ASSERT_EQ(static_cast<int>(f.GetDate(0)), Packed(d));
    ASSERT_EQ(f.GetTime(), 60000u);
  }
}

// The whole months of GetDiffMonth stepped literally with the reference
// calendar: forward, a missing day runs over to the next month's 1st;
// backward it is pulled back to the month's last day.
sys_days StepMonth(sys_days d, int dir) {
  year_month_day ymd{d};
  const int day = static_cast<int>(static_cast<unsigned>(ymd.day()));
  const date::year_month ym = date::year_month{ymd.year(), ymd.month()} + date::months{dir};
  const int len = static_cast<int>(static_cast<unsigned>((ym / date::last).day()));
  if (day <= len) return sys_days{ym / date::day{static_cast<unsigned>(day)}};
  // From 2023-01-31 a step forward gives 2023-03-01, and from 2023-03-31 a step backward gives
  // 2023-02-28.
  return dir > 0 ? sys_days{(ym + date::months{1}) / 1} : sys_days{ym / date::last};
}

// Steps whole months from other until self is reached or passed, then takes one step back and adds
// the remaining days as a fraction of a month. For self 2024-03-15 and other 2024-02-29 the first
// step reaches 03-29, the step back returns to 02-29, and 15 days over February's 29 give 0.517.
// With the two swapped the result is -0.517.
double ReferenceDiffMonth(sys_days self, sys_days other) {
  if (self == other) return 0;
  const int dir = self > other ? 1 : -1;
  sys_days t = other;
  int n = 0;
  do {
    // Each step starts from the last result, not from the original day, so a day that was pulled
    // back stays so: 03-31, 02-28, 01-28.
    t = StepMonth(t, dir);
    n += dir;
  } while (dir > 0 ? t < self : t > self);
  if (t == self) return n;
  const year_month_day passed{t};
  const int passedLen = static_cast<int>(static_cast<unsigned>((passed.year() / passed.month() / date::last).day()));
  // This need not undo the last step: 2023-01-31 runs over to 03-01, and a step back from there
  // gives 02-01. The remaining days are counted from that date.
  t = StepMonth(t, -dir);
  n -= dir;
  const double d = static_cast<double>((t - self).count());
  const year_month_day back{t};
  const int backLen = static_cast<int>(static_cast<unsigned>((back.year() / back.month() / date::last).day()));
  // Both directions divide by the length of the earlier of the two months, which is the one
  // stepped back to when going forward and the one passed into when going backward.
  return n - d / (dir > 0 ? backLen : passedLen);
}

TEST(CalendarRange, MonthDifferencesAgreeWithLiteralMonthSteps) {
  const std::vector<sys_days> others = {sys_days{date::year{1900} / 1 / 31}, sys_days{date::year{1999} / 12 / 31},
                                        sys_days{date::year{2024} / 2 / 29}, sys_days{date::year{2024} / 3 / 15},
                                        sys_days{date::year{2155} / 12 / 1}};
  // d ends at 2155-11-30, so the forward step that passes it still lands inside the range.
  for (sys_days d = kFirst; d <= kLast - days{31}; d += days{97}) {
    const CNVXDateTime v = Make(d);
    for (sys_days o : others) {
      CNVXDateTime other = Make(o);
      // One day is at least 1/31 of a month, about 0.032, so the tolerance absorbs rounding but
      // not a result that is a day off.
      ASSERT_NEAR(v.GetDiffMonth(&other), ReferenceDiffMonth(d, o), 1e-3) << Packed(d) << " vs " << Packed(o);
    }
  }
}

}  // namespace
}  // namespace karvel
