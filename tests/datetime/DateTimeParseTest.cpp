// Reading dates and times from text: tables of texts and what they give.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "karvel/datetime/CNVXDateTime.h"
#include "karvel/datetime/DateText.h"
#include "karvel/datetime/detail/PlainDateTimeText.h"
#include "karvel/datetime/detail/TextFields.h"
#include "karvel/platform/Env.h"
#include "karvel/platform/Locale.h"
#include "karvel/platform/Seams.h"
#include "karvel/text/CTxt.h"
#include "support/Platform.h"
#include "tests/datetime/FixedClock.h"
#include "tests/datetime/MakeDateTime.h"

namespace karvel {
namespace {

using test::DT;

// The six members as YYYYMMDDHHMMSS, valid or not.
long long Bytes(const CNVXDateTime& v) { return static_cast<long long>(v.GetDate(-2)) * 1000000 + v.GetTime(); }

// Checks how CNVXDateTime reads dates and times from text, by return code and by the members left
// behind. Rows in most setter tables start from a copy of m_start, so a refused text shows whether
// the old value was kept, partly replaced or overwritten. The fixed clock decides what words such
// as "now" mean and which year a text without one gets. Further tests compare the one-pass reader
// with the general one and swap the machine's short date format, whose detected order is shared
// between values and must be reset around use.
class DateTimeParse : public testing::Test {
 protected:
  // 09:30:05 local at UTC+0, so 04:30:05 in Eastern (standard) time.
  test::FixedClock m_clock{2024, 3, 5, 9, 30, 5};
  // Each member has a different number, so a member written by mistake shows up in the result.
  const CNVXDateTime m_start = DT(2001, 2, 3, 4, 5, 6);
};

// The code alone does not tell what was stored: -1 comes with the old value untouched for
// "2/30/2024", but with a new time for "10:30".
struct TextCase {
  const char* text;
  int rc;
  long long want;  // the six members afterwards
};

TEST_F(DateTimeParse, SetDTFromText) {
  // Blank text succeeds and leaves year 1900 with month and day 0. Of the failures, -3 is text
  // that is not understood, -2 a bad time and -1 a bad date. When only the date cannot be used, as
  // in "21560101", the old date stays while the time is still replaced, here by 0. 24:00:00 is
  // accepted.
  const TextCase cases[] = {
      {"", 0, 19000000000000},
      {"   ", 0, 19000000000000},
      {"now", 0, 20240305093005},
      {"Today", 0, 20240305000000},
      {"NowEST", 0, 20240305043005},
      {"todayest", 0, 20240305000000},
      {"LIVE", 0, 20240305000000},
      {"20240305 09:30:05", 0, 20240305093005},
      {"  3/5/2024 1:30 PM\t", 0, 20240305133000},
      {"2024-03-05 10:00", 0, 20240305100000},
      {"3/5", 0, 20240305000000},
      {"240131", 0, 20240131000000},
      {"3/5/2024 12:00 AM", 0, 20240305000000},
      {"3/5/2024 12:00 PM", 0, 20240305120000},
      {"3/5/24 0015", 0, 20240305001500},
      {"abc", -3, 20010203040506},
      {"2/30/2024", -1, 20010203040506},
      {"3/5/2024 25:00", -2, 20010203040506},
      {"10:30", -1, 20010203103000},
      {"00:15", -1, 20010203001500},
      {"21560101", -1, 20010203000000},
      {"18991231", -1, 20010203000000},
      {"31.01.2024", -1, 20010203000000},  // day 31 of month 0: no day
      {"20240231 10:00", -1, 20010203100000},
      {"20240305 9999", -2, 20010203040506},  // 00:99:99
      {"20240305 240000", 0, 20240305240000},
  };
  for (const TextCase& c : cases) {
    CNVXDateTime v = m_start;
    // Captured row by row, so that the log searched below belongs to this text alone.
    testing::internal::CaptureStdout();
    EXPECT_EQ(v.SetDT(c.text), c.rc) << '"' << c.text << '"';
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(Bytes(v), c.want) << '"' << c.text << '"';
    // Without a date part the date reads as 0, and that is what the message reports.
    if (std::string(c.text) == "10:30") {
      EXPECT_NE(log.find("Invalid Date: 0"), std::string::npos) << log;
    }
  }
}

// The one-pass reader of the common shapes agrees with the general reading
// (the date of the first blank-separated field, the time of the rest) on
// every text it takes: texts built of the shapes' characters at random, and
// the shapes themselves with fields of every width.
TEST_F(DateTimeParse, CommonShapesReadAsTheGeneralReaderReadsThem) {
  std::mt19937 rng(2024);
  const std::string alphabet = "0123456789/: \t";
  const auto digits = [&](int n) {
    std::string d;
    for (int i = 0; i < n; ++i) d += static_cast<char>('0' + rng() % 10);
    return d;
  };
  int taken = 0;
  for (int i = 0; i < 400000; ++i) {
    std::string text;
    if (i % 2 == 0) {
      const int n = 1 + static_cast<int>(rng() % 22);
      for (int k = 0; k < n; ++k) text += alphabet[rng() % alphabet.size()];
    } else {
      const int w = static_cast<int>(rng() % 3);
      text = (rng() % 4 == 0 ? std::string("\t ") : std::string()) +
             (rng() % 3 == 0 ? "2" + digits(7)
                             : digits(1 + w % 2) + "/" + digits(1 + (w + 1) % 2) + "/" + digits(1 + rng() % 4));
      if (rng() % 4 != 0) text += " " + digits(1 + rng() % 2) + ":" + digits(1 + rng() % 2);
      if (rng() % 2 == 0) text += ":" + digits(1 + rng() % 3);
      if (rng() % 4 == 0) text += rng() % 2 ? " " : "\t";
    }
    detail::PlainDateTime plain;
    if (!detail::ReadPlainDateTime(text.c_str(), plain)) continue;
    ++taken;
    const std::string s = detail::WorkText(text.c_str());
    const int date = ParseDateText(detail::Field(s, ' ', 1).c_str());
    const int time = detail::ParseTimeTextExtended(detail::Field(s, ' ', 2, 3).c_str());
    ASSERT_EQ(static_cast<int>(plain.date), date) << '"' << text << '"';
    ASSERT_EQ(static_cast<int>(plain.time), time) << '"' << text << '"';
    CNVXDateTime v;
    ASSERT_EQ(v.SetDT(text.c_str()), 0) << '"' << text << '"';
    ASSERT_EQ(v.IsValid(), 1) << '"' << text << '"';
  }
  EXPECT_GT(taken, 3000);  // the generator does reach the shapes
}

TEST_F(DateTimeParse, SetTimeFromText) {
  struct Case {
    const char* text;
    int rc;
    unsigned time;
  };
  // PM adds 12 only to hours below 12, so "1:30 PM" and "13:30 PM" agree, and 12 AM becomes hour
  // 0. Bare digits are hours, or hours and minutes: "9" is 09:00 and "930" is 09:30. "Today" gives
  // the current time here, whereas SetDT clears it. Empty and null text mean midnight, while a bad
  // time keeps the old one.
  for (const Case& c : {Case{"1:30 PM", 0, 133000}, Case{"1:30PM", 0, 133000}, Case{"13:30 PM", 0, 133000},
                        Case{"12:15 pm", 0, 121500}, Case{"12:15 PM", 0, 121500}, Case{"12:15 AM", 0, 1500},
                        Case{"", 0, 0}, Case{nullptr, 0, 0}, Case{"now", 0, 93005}, Case{"Today", 0, 93005},
                        Case{"NowEST", 0, 43005}, Case{"9", 0, 90000}, Case{"930", 0, 93000}, Case{"0015", 0, 1500},
                        Case{"00:15", 0, 1500}, Case{"25:00", -2, 40506}, Case{"9:60", -2, 40506}}) {
    CNVXDateTime v = m_start;
    testing::internal::CaptureStdout();
    EXPECT_EQ(v.SetTime(c.text), c.rc) << (c.text ? c.text : "null");
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(v.GetTime(), c.time) << (c.text ? c.text : "null");
    // The date stays as it was, whether the time was accepted or not.
    EXPECT_EQ(v.GetDate(0), 20010203u);
    if (c.rc == -2) {
      EXPECT_NE(log.find("Invalid Time: -"), std::string::npos) << log;
    }
  }
}

TEST_F(DateTimeParse, DateOnlyAndCheckedSetters) {
  CNVXDateTime v = m_start;
  // Success clears the time to midnight; the refused date below leaves date and time alone.
  EXPECT_EQ(v.SetDate("3/5/2024"), 0);
  EXPECT_EQ(Bytes(v), 20240305000000);
  v = m_start;
  EXPECT_EQ(v.SetDate("2/30/2024"), -1);
  EXPECT_EQ(Bytes(v), 20010203040506);
  EXPECT_EQ(v.SetDTCheck("3/5/2024 10:00"), 0);
  EXPECT_EQ(v.SetDTCheck("2/30/2024"), -1);
  // Stricter than SetDT, which takes hour 24.
  EXPECT_EQ(v.SetDTCheck("3/5/2024 24:00"), -1);
  EXPECT_EQ(v.SetDTCheck("20240231"), -1);  // stored, but not a day

  struct Dash {
    const char* text;
    int yearPos, rc;
    long long want;
  };
  // Here 1 is success and 0 failure, the reverse of the other setters, and the time is kept. A 0
  // does not mean unchanged: month 13 and a missing day are stored, but the year 2200 cannot be
  // held and nothing is written. Year position 3 reads day, month, year.
  for (const Dash& c : {Dash{"2024-03-05", 1, 1, 20240305040506}, Dash{"05-03-2024", 3, 1, 20240305040506},
                        Dash{"2024-13-05", 1, 0, 20241305040506}, Dash{"99-12-31", 1, 1, 19991231040506},
                        Dash{"1900-01-01", 1, 1, 19000101040506}, Dash{"2200-01-01", 1, 0, 20010203040506},
                        Dash{"2024-03", 1, 0, 20240300040506}}) {
    CNVXDateTime d = m_start;
    EXPECT_EQ(d.SetDTDash(c.text, c.yearPos), c.rc) << c.text;
    EXPECT_EQ(Bytes(d), c.want) << c.text;
  }
}

TEST_F(DateTimeParse, DatesWithMonthNames) {
  struct Case {
    const char* text;
    int yearField, monthField, dayField;
    char sep;
    int want;
  };
  // Results 1, 2 and 3 name the part that failed: year, month or day. Field numbers start at 1 and
  // empty fields count, so the year in "March,5,,2024" is field 4; -1 takes the year from the
  // clock. A short name that fits several months gives the later one: "Ju" is July and "M" is May.
  // With dashes the day comes first despite the field numbers, as in "5-Mar-24".
  for (const Case& c :
       {Case{"5-Mar-24", 1, 2, 3, '/', 20240305}, Case{"March,5,,2024", 4, 1, 2, ',', 20240305},
        Case{"2024/13/01", 1, 2, 3, '/', 2}, Case{"20240305", 1, 2, 3, '/', 20240305},
        Case{"MARCH/5/2024", 3, 1, 2, '/', 20240305}, Case{"Ju/5/2024", 3, 1, 2, '/', 20240705},
        Case{"M/5/2024", 3, 1, 2, '/', 20240505}, Case{"/5/2024", 3, 1, 2, '/', 2}, Case{" /5/2024", 3, 1, 2, '/', 2},
        Case{"Feb/30/2024", 3, 1, 2, '/', 3}, Case{"Mar/5/1899", 3, 1, 2, '/', 1},
        Case{"Dec 25", -1, 2, 3, '/', 20241225}, Case{"Xyz 25", -1, 2, 3, '/', 2}, Case{"", -1, 2, 3, '/', 1},
        Case{"3/5", 3, 1, 2, '/', 20240305}, Case{"3/5/85", 3, 1, 2, '/', 19850305},
        Case{"31-12-2155", 1, 2, 3, '/', 21551231}}) {
    EXPECT_EQ(CNVXDateTime::GetDateAlpha(c.text, c.yearField, c.monthField, c.dayField, c.sep), c.want)
        << '"' << c.text << '"';
  }
}

TEST_F(DateTimeParse, TimesWithDecimalHours) {
  struct Case {
    const char* text;
    int want;
  };
  // A decimal point makes the text a number of hours, rounded to the nearest second: 9.75 is
  // 09:45:00, and 9.9999 is 35999.64 seconds, which becomes 10:00:00. The range must hold after
  // rounding, so 23.99999 would become 24:00:00 and is refused. Errors are -1 for the hour, -2 for
  // the minute and -3 for the second. "0x1.8" must not be read as hexadecimal, which would give
  // 01:30.
  for (const Case& c :
       {Case{"9", 90000},         Case{"930", 93000},   Case{"93005", 93005},  Case{"9.5", 93000},
        Case{"9.75", 94500},      Case{"9.1", 90600},   Case{"1.0001", 10000}, Case{"9.9999", 100000},
        Case{"0.0002777", 1},     Case{"24:00:00", -1}, Case{"12:60", -2},     Case{"1:2:60", -3},
        Case{"23:59:59", 235959}, Case{"7:05", 70500},  Case{"0015", 1500},    Case{"23.5", 233000},
        Case{"NAN", -1},          Case{"nan", -1},      Case{"-nan", -1},      Case{"922337203685478.5", -1},
        Case{"24.5", -1},         Case{"-1.5", -1},     Case{"23.99999", -1},  Case{"+9.5", 93000},
        Case{"0x1.8", 0}}) {
    EXPECT_EQ(CNVXDateTime::GetTimeAlpha(c.text), c.want) << c.text;
  }
}

TEST_F(DateTimeParse, DatesInTheMachinesShortDateOrder) {
  // The detected order outlives a single value, so one found by an earlier test has to be
  // forgotten first.
  CNVXDateTime::ResetDateOrderDetection();
  int asked = 0;
  CNVXDateTime v;
  CTxt out;
  {
    platform::ScopedShortDateFormat format([&](std::string& f) {
      ++asked;
      f = "dd/MM/yyyy";
      return 0;
    });
    testing::internal::CaptureStdout();
    const int rc = v.SetDTConvLocal("05/03/2024 10:00");
    // Uses the order remembered from the call above: the text comes out as month/day/year, and the
    // length of 7 includes the trailing blank.
    const int len = v.SetDTConvLocalTxt("05/03/24", out);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(Bytes(v), 20240305100000);
    EXPECT_EQ(len, 7);
    EXPECT_STREQ(out, "3/5/24 ");
    EXPECT_EQ(asked, 1);
    const std::string line = "Detecetd DateFormat: DD/MM/YYYY (Day=1, Month=2, Year=3)";
    ASSERT_NE(log.find(line), std::string::npos) << log;
    // Two conversions, but the detection is logged once.
    EXPECT_EQ(log.find(line, log.find(line) + 1), std::string::npos);
  }

  // A failed detection keeps month/day/year, silently, and is not retried.
  CNVXDateTime::ResetDateOrderDetection();
  {
    platform::ScopedShortDateFormat format([&](std::string&) {
      ++asked;
      return -1;
    });
    testing::internal::CaptureStdout();
    const int len2 = v.SetDTConvLocalTxt("05/03/2024 1:00 PM", out);
    // Copied because the next conversion overwrites out.
    const std::string text2(out);
    v.SetDTConvLocalTxt("1/2/2003", out);
    EXPECT_EQ(testing::internal::GetCapturedStdout().find("Detecetd"), std::string::npos);
    EXPECT_EQ(len2, 16);
    EXPECT_EQ(text2, "5/3/2024 1:00 PM");
    // One request from the first block and one from this one, although two texts were converted
    // here.
    EXPECT_EQ(asked, 2);
  }
  // Leaves no remembered order behind for tests that run later.
  CNVXDateTime::ResetDateOrderDetection();
}

TEST(DateTimeLocale, PosixLocaleGivesItsDateOrder) {
  KARVEL_POSIX_ONLY("Windows takes the short date format from the user's locale settings, not LC_ALL");
  // Kept as an optional so that a variable that was not set can be told from an empty one when it
  // is put back.
  const std::optional<std::string> old = platform::GetEnv("LC_ALL");
  platform::SetEnv("LC_ALL", "C");
  std::string format;
  EXPECT_EQ(platform::ShortDateFormat(format), 0);
  // The C locale defines its date as month/day/two-digit year.
  EXPECT_EQ(format, "MM/dd/yy");
  platform::SetEnv("LC_ALL", old ? old->c_str() : nullptr);
}

}  // namespace
}  // namespace karvel
