// The value: validity, comparison, numeric setters and getters, the clock
// and files.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "karvel/datetime/CNVXDateTime.h"
#include "karvel/datetime/CNVXDateTimeInterval.h"
#include "karvel/platform/Clock.h"
#include "karvel/platform/FileTimes.h"
#include "support/TempDir.h"
#include "tests/datetime/FixedClock.h"
#include "tests/datetime/MakeDateTime.h"

namespace karvel {
namespace {

using test::DT;

// Runs f while standard output is captured and returns what was printed. Captures cannot nest, so
// f must not start another one.
std::string Logged(const std::function<void()>& f) {
  testing::internal::CaptureStdout();
  f();
  return testing::internal::GetCapturedStdout();
}

TEST(DateTimeValue, LayoutAndEmptyValue) {
  // Records are exchanged as six raw bytes, so the type may have neither padding nor a virtual
  // table. The second's offset of 5 pins it as the last byte.
  static_assert(sizeof(CNVXDateTime) == 6 && sizeof(CNVXDateTimePlain) == 6);
  static_assert(std::is_trivially_copyable_v<CNVXDateTime> && !std::is_polymorphic_v<CNVXDateTime>);
  static_assert(offsetof(CNVXDateTime, m_nSec) == 5 && offsetof(CNVXDateTimePlain, m_nSec) == 5);
  CNVXDateTime v;
  EXPECT_EQ(v.IsEmpty(), 1);
  EXPECT_EQ(v.IsFilled(), 0);
  EXPECT_EQ(v.IsValid(), 0);
  // Mode 0 answers 0 for a value that is not valid. A negative mode skips that check and writes
  // the raw fields, here year 1900 with month and day 0.
  EXPECT_EQ(v.GetDate(0), 0u);
  EXPECT_EQ(v.GetDate(-2), 19000000u);
  EXPECT_EQ(v.GetDT(), 0);

  // Plain records carry the same six bytes both ways.
  const CNVXDateTime d = DT(2024, 3, 5, 9, 30, 5);
  const CNVXDateTimePlain p = d;
  EXPECT_EQ(std::memcmp(&p, &d, 6), 0);
  const CNVXDateTime back = p;
  EXPECT_EQ(back.Compare(&d, 6), 0);
  // The plain record answers 99 for a null argument, unlike CNVXDateTime, which then compares with
  // the current time.
  EXPECT_EQ(p.Compare(nullptr, 6), 99);

  CNVXDateTimeInterval iv;
  // The sum is 2 only if both ends of the interval start out empty.
  EXPECT_EQ(iv.m_dtStart.IsEmpty() + iv.m_dtEnd.IsEmpty(), 2);
  EXPECT_EQ(iv.m_nValue, 0);
}

// The sort key against the validity rule, over every year byte, every month
// byte up to 15 and days 0..32, with a valid and two invalid times: the date
// part is there exactly when the whole value is valid.
TEST(DateTimeValue, SortKeyHoldsTheDateExactlyForValidValues) {
  // The first time is valid, the others break the hour and the minute rule. With them the loops
  // show that a bad time drops the date from the key even when the date itself is real.
  const unsigned char times[][3] = {{23, 59, 59}, {24, 0, 0}, {12, 60, 0}};
  for (int year = 0; year < 256; ++year) {
    for (int month = 0; month < 16; ++month) {
      for (int day = 0; day <= 32; ++day) {
        for (const auto& t : times) {
          CNVXDateTime v;
          v.m_nYear = static_cast<std::uint8_t>(year);
          v.m_nMonth = static_cast<std::uint8_t>(month);
          v.m_nDay = static_cast<std::uint8_t>(day);
          v.SetTime(t[0], t[1], t[2]);
          // The key is the decimal number YYYYMMDDHHMMSS. For 2024-02-30 23:59:59 the date part is
          // dropped and 235959 remains. The LL suffix matters, since the date shifted by six
          // digits does not fit in 32 bits.
          const std::int64_t time = t[0] * 10000 + t[1] * 100 + t[2];
          const std::int64_t date = ((1900 + year) * 10000LL + month * 100 + day) * 1000000;
          ASSERT_EQ(v.GetDT(), time + (v.IsValid() ? date : 0)) << 1900 + year << "-" << month << "-" << day;
        }
      }
    }
  }
  // The loops take IsValid as their yardstick, so it needs fixed answers of its own: 2000 is a
  // leap year because 400 divides it, 2100 is not.
  EXPECT_EQ(DT(2000, 2, 29, 0, 0, 0).IsValid(), 1);
  EXPECT_EQ(DT(2100, 2, 29, 0, 0, 0).IsValid(), 0);
}

TEST(DateTimeValue, SettersFromNumbers) {
  CNVXDateTime v;
  EXPECT_EQ(v.SetDate(24, 3, 5), 0);
  EXPECT_EQ(v.GetDate(0), 20240305u);
  // Mode 1 writes the year as counted from 1900: 124 * 10000 + 3 * 100 + 5.
  EXPECT_EQ(v.GetDate(1), 1240305u);
  // A day that the month lacks is reported, yet the fields are stored. GetDate(0) therefore gives
  // 0 while the unchecked mode -1 still shows 1240230.
  EXPECT_EQ(v.SetDate(2024, 2, 30), -1);
  EXPECT_EQ(v.m_nDay, 30);
  EXPECT_EQ(v.GetDate(0), 0u);
  EXPECT_EQ(v.GetDate(-1), 1240230u);

  // 24:00:00 is accepted as input although IsValid rejects hour 24. One second more is refused
  // with -2.
  EXPECT_EQ(v.SetDT(20240305, 240000), 0);
  EXPECT_EQ(v.IsValid(), 0);
  std::string log = Logged([&] { EXPECT_EQ(v.SetDT(20240305, 240001), -2); });
  EXPECT_NE(log.find("Invalid Time: 240001"), std::string::npos) << log;
  v.Reset();
  log = Logged([&] { EXPECT_EQ(v.SetDT(18991231, 100000), -1); });
  EXPECT_NE(log.find("Invalid Date: 18991231"), std::string::npos) << log;
  // The date was refused but the time was still stored, so a -1 here does not mean an untouched
  // value.
  EXPECT_EQ(v.GetTime(), 100000u);
  EXPECT_EQ(v.SetDT(20240231, 0), 0);  // stored, but not a real day
  EXPECT_EQ(v.IsValid(), 0);

  // The hour is checked first, then the minute, then the second, and -4 means hour 24 with
  // something after it. The rows share v, so order matters: 256000 stores hour 25 although it
  // fails, whereas negative input stores nothing and shows the 9 left by 93005.
  struct Hms {
    int in, rc, hour;
  };
  for (const Hms& c : {Hms{240000, 0, 24}, Hms{240100, -4, 24}, Hms{256000, -1, 25}, Hms{123075, -3, 12},
                       Hms{126000, -2, 12}, Hms{93005, 0, 9}, Hms{-1, -1, 9}, Hms{-240000, -1, 9}}) {
    EXPECT_EQ(v.SetTimeHMS(c.in), c.rc) << c.in;
    EXPECT_EQ(v.m_nHour, c.hour) << c.in;
  }
  // A full day of seconds becomes 24:00:00 and does not wrap to midnight.
  v.SetTimeSec(86400);
  EXPECT_EQ(v.GetTime(), 240000u);

  EXPECT_EQ(v.SetDT64("20240305093005"), 0);
  EXPECT_EQ(v.GetDT(), 20240305093005LL);
  // Digits too few to hold a date give -1 and empty the value.
  EXPECT_EQ(v.SetDT64("93005"), -1);
  EXPECT_EQ(v.IsEmpty(), 1);

  // Two-digit years below 70 belong to 2000, those from 70 on to 1900. The day is checked only
  // against 31, so February 31 passes.
  EXPECT_EQ(CNVXDateTime::GetDateMDY(69, 1, 1), 20690101u);
  EXPECT_EQ(CNVXDateTime::GetDateMDY(70, 1, 1), 19700101u);
  EXPECT_EQ(CNVXDateTime::GetDateMDY(2024, 2, 31), 20240231u);
  // Failures come back through the same number as results: 1, 2 and 3 for year, month and day,
  // then 4, 5 and 6 for hour, minute and second.
  EXPECT_EQ(CNVXDateTime::GetDateMDY(3000, 1, 1), 1u);
  EXPECT_EQ(CNVXDateTime::GetDateMDY(2024, 13, 1), 2u);
  EXPECT_EQ(CNVXDateTime::GetDateMDY(2024, 1, 32), 3u);
  EXPECT_EQ(CNVXDateTime::GetTimeHMS(24, 0, 0), 4u);
  EXPECT_EQ(CNVXDateTime::GetTimeHMS(1, 60, 0), 5u);
  EXPECT_EQ(CNVXDateTime::GetTimeHMS(1, 2, 60), 6u);
  EXPECT_EQ(CNVXDateTime::GetTimeHMS(9, 30, 5), 93005u);
  EXPECT_EQ(CNVXDateTime::IsTime(static_cast<std::uint32_t>(-1)), 0);
  // This check accepts years that the value cannot store, whose last year is 2155.
  EXPECT_EQ(CNVXDateTime::IsDate(29991231), 1);
}

TEST(DateTimeValue, YearsOutsideTheRangeAreRefusedNotWrapped) {
  CNVXDateTime v = DT(2024, 3, 5, 1, 2, 3);
  // Comparing three fields covers the date alone. A year of 2156 cut to one byte would turn into
  // 1900, and this copy would expose it.
  const CNVXDateTime before = v;
  std::string log = Logged([&] { EXPECT_EQ(v.SetDT(21560101, 0), -1); });
  EXPECT_NE(log.find("Invalid Date: 21560101"), std::string::npos);
  EXPECT_EQ(v.Compare(&before, 3), 0);
  EXPECT_EQ(v.SetDate(2156, 1, 1), -1);
  EXPECT_EQ(v.SetDate(1899, 12, 31), -1);
  EXPECT_EQ(v.Compare(&before, 3), 0);
  EXPECT_EQ(v.SetDT(21551231, 0), 0);
  EXPECT_EQ(v.GetYear(), 2155);
  EXPECT_EQ(v.SetDT64("99990101000000"), -1);
  EXPECT_EQ(v.GetYear(), 2155);
  platform::SysTime st;
  st.year = 2200;
  EXPECT_EQ(v.SetDT(&st), -1);
  EXPECT_EQ(v.GetYear(), 2155);
  // Here a refused year empties the value, while the setters above keep the previous date.
  EXPECT_EQ(v.SetDTUnix(-3000000000LL), -1);  // 1874
  EXPECT_EQ(v.IsEmpty(), 1);
  EXPECT_EQ(v.SetDTFromSeq(256u * 370u + 10u), -1);
}

TEST(DateTimeValue, FixDateAndValidity) {
  // Fields are clamped one by one: day 30 drops to 28 because 2023 has no leap day, hour 25 to 23,
  // minute and second 61 to 59. In an empty value month and day rise from 0 to 1.
  CNVXDateTime v = DT(2023, 2, 30, 25, 61, 61);
  v.FixDate();
  EXPECT_EQ(v.GetDT(), 20230228235959LL);
  CNVXDateTime e;
  e.FixDate();
  EXPECT_EQ(e.GetDT(), 19000101000000LL);
  // Hour 24 is left in place, so the value stays invalid and GetDT would omit the date. That is
  // why the members are read singly.
  CNVXDateTime h = DT(2024, 13, 0, 24, 60, 0);
  h.FixDate();
  EXPECT_EQ(h.m_nMonth, 12);
  EXPECT_EQ(h.m_nDay, 1);
  EXPECT_EQ(h.m_nHour, 24);
  EXPECT_EQ(h.m_nMin, 59);
  EXPECT_EQ(DT(2024, 2, 29).IsValid(), 1);
  EXPECT_EQ(DT(2023, 2, 29).IsValid(), 0);
  EXPECT_EQ(DT(2024, 4, 30, 23, 59, 59).IsValid(), 1);
}

TEST(DateTimeValue, ComparisonAndRanges) {
  // The second argument of Compare is the number of fields looked at, from the year down: 4
  // reaches the hour and sees 10 against 9, 3 stops at the day and finds them equal.
  const CNVXDateTime a = DT(2024, 3, 5, 10), b = DT(2024, 3, 5, 9);
  EXPECT_EQ(a.Compare(&b, 6), 1);
  EXPECT_EQ(a.Compare(&b, 4), 1);
  EXPECT_EQ(a.Compare(&b, 3), 0);
  EXPECT_EQ(b.Compare(&a, 6), -1);
  CNVXDateTime c = DT(2023, 3, 5), d = DT(2024, 4, 5), e = DT(2024, 3, 5);
  // The answer names the first field that differs, 1 for the year and 2 for the month; 0 means the
  // same day, whatever the time.
  EXPECT_EQ(a.SameDate(&c), 1);
  EXPECT_EQ(a.SameDate(&d), 2);
  EXPECT_EQ(a.SameDate(&e), 0);
  CNVXDateTime empty;
  // Null bounds leave the range open, but an empty value is in no range.
  EXPECT_EQ(a.IsDTRange(nullptr, nullptr), 1);
  EXPECT_EQ(empty.IsDTRange(nullptr, nullptr), 0);
  CNVXDateTime from = DT(2024, 3, 5, 9, 30), to = DT(2024, 3, 5, 9, 59);
  EXPECT_EQ(a.IsDTRange(&from, &to), 0);
  EXPECT_EQ(a.IsDTRange(&from, &empty), 1);  // a bound with month 0 is ignored
  // Both ends are inclusive: 10:00:00 equals the upper bound and is inside, while a lower bound
  // one second later shuts it out.
  EXPECT_EQ(a.IsDTRange(20240305000000LL, 20240305100000LL), 1);
  EXPECT_EQ(a.IsDTRange(20240305100001LL, 20240306000000LL), 0);

  // A null argument stands for the current time, so the clock is fixed at the value of a to get an
  // exact 0.
  test::FixedClock clock(2024, 3, 5, 10, 0, 0);
  EXPECT_EQ(a.Compare(nullptr, 6), 0);
  EXPECT_EQ(b.Compare(nullptr, 6), -1);
}

TEST(DateTimeValue, TheClockAndUnixSeconds) {
  test::FixedClock clock(2024, 3, 5, 9, 30, 5, 3600);
  CNVXDateTime v;
  v.SetNow();
  EXPECT_EQ(v.GetDT(), 20240305093005LL);
  // The clock is one hour ahead of UTC, so 09:30:05 local becomes 08:30:05.
  v.SetNowGMT();
  EXPECT_EQ(v.GetDT(), 20240305083005LL);
  EXPECT_EQ(v.SetDTUnix(0), 0);
  EXPECT_EQ(v.GetDT(), 19700101010000LL);  // local time at the seam's offset

  platform::SysTime st;
  st.year = 2024;
  st.month = 3;
  st.day = 5;
  st.hour = 9;
  st.minute = 30;
  st.second = 5;
  // Milliseconds are cut off, not rounded: 999 leaves the second at 5 and reads back as 0. The
  // weekday is worked out from the date, with Sunday as 0, so this Tuesday gives 2.
  st.millisecond = 999;
  EXPECT_EQ(v.SetDT(&st), 0);
  EXPECT_EQ(v.GetDT(), 20240305093005LL);
  platform::SysTime out;
  v.GetSYSTEMTIME(&out);
  EXPECT_EQ(out.dayOfWeek, 2);
  EXPECT_EQ(out.millisecond, 0);
  EXPECT_EQ(out.year, 2024);
  st.day = 31;
  st.month = 4;
  EXPECT_EQ(v.SetDT(&st), -1);
}

TEST(DateTimeValue, FileTimes) {
  test::FixedClock clock(2024, 3, 5, 9, 30, 5, 7200);
  test::TempDir dir;
  const std::string path = dir.Write("f.txt", "x");
  // A write time 400 days back cannot be mistaken for the current time, so a result taken from the
  // clock would fail.
  const auto when = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 400);
  std::filesystem::last_write_time(path, when);
  platform::FileTimeSet times;
  ASSERT_EQ(platform::GetFileTimes(path.c_str(), times), 0);
  const std::int64_t secs = platform::FileTimeToSeconds(times.lastWrite);

  CNVXDateTime m, s, want;
  EXPECT_EQ(m.SetDTFile(path.c_str(), 'm'), 0);
  EXPECT_EQ(s.SetDTFile(path.c_str(), 'S'), 0);
  want.SetDTUnix(secs);
  EXPECT_EQ(m.Compare(&want, 6), 0);
  EXPECT_EQ(s.Compare(&want, 6), 0);
  // The test sets only the write time, so for 'A' it can ask no more than a valid value. An
  // unknown letter returns 0 but leaves the value empty.
  CNVXDateTime a;
  EXPECT_EQ(a.SetDTFile(path.c_str(), 'A'), 0);
  EXPECT_EQ(a.IsValid(), 1);
  EXPECT_EQ(a.SetDTFile(path.c_str(), 'X'), 0);
  EXPECT_EQ(a.IsEmpty(), 1);
  EXPECT_EQ(a.SetDTFile(dir.Sub("missing").c_str(), 'M'), -1);
  EXPECT_EQ(a.SetDTFile(dir.Sub("missing").c_str(), 'S'), -1);

  const platform::FileTime ft = platform::SecondsToFileTime(0);
  EXPECT_EQ(platform::FileTimeToSeconds(ft), 0);
  // A file time counts in UTC and is turned into local time, so second 0 appears as 02:00 with the
  // two-hour offset.
  EXPECT_EQ(a.SetDT(&ft), 0);
  EXPECT_EQ(a.GetDT(), 19700101020000LL);
}

}  // namespace
}  // namespace karvel
