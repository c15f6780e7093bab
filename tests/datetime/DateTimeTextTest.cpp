// Text forms: every numbered format, the 12-hour clock, names and durations.
#include <gtest/gtest.h>

#include <string>

#include "karvel/compat/CString.h"
#include "karvel/datetime/CNVXDateTime.h"
#include "karvel/text/CTxt.h"
#include "tests/datetime/FixedClock.h"
#include "tests/datetime/MakeDateTime.h"

namespace karvel {
namespace {

using test::DT;

// Copying into a std::string lets EXPECT_EQ compare characters instead of addresses, and keeps the
// text alive after the local CTxt is gone.
std::string Txt(const CNVXDateTime& v, int format) {
  CTxt t;
  v.GetTxt(t, format);
  return std::string(static_cast<const char*>(t));
}

// The second table reuses this struct with other values: there the morning column belongs to the
// value whose bytes are 255, and the afternoon column to 2000-13-00 24:60:99.
struct FormatCase {
  int format;
  const char* morning;    // 2024-03-05 09:30:05
  const char* afternoon;  // 2024-03-05 14:30:05
};

const FormatCase kFormats[] = {
    {0, "20240305 09:30:05", "20240305 14:30:05"},
    {1, "20240305", "20240305"},
    {2, "09:30:05", "14:30:05"},
    {3, "3/5/24 09:30:05", "3/5/24 14:30:05"},
    {4, "3/5/24", "3/5/24"},
    {5, "09:30", "14:30"},
    {6, "3/5/2024", "3/5/2024"},
    {7, "09:30:05AM", "02:30:05PM"},
    {8, "09:30AM", "02:30PM"},
    {9, "3/5/2024 09:30:05", "3/5/2024 14:30:05"},
    {10, "20240305_093005", "20240305_143005"},
    {11, "093005", "143005"},
    {12, "03/05/2024", "03/05/2024"},
    {13, "03/05/2024 09:30", "03/05/2024 14:30"},
    {14, "03/05", "03/05"},
    {15, "03/05/2024 09:30AM", "03/05/2024 02:30PM"},
    {16, "03/05/2024 09:30:05AM", "03/05/2024 02:30:05PM"},
    {17, "03/05/2024 09:30:05", "03/05/2024 14:30:05"},
    {18, "3/5/2024,09:30:05", "3/5/2024,14:30:05"},
    {19, "03/05/2024|09:30:05", "03/05/2024|14:30:05"},
    {20, "3/2024", "3/2024"},
    {21, "2024-Q1", "2024-Q1"},
    {22, "Mar/2024", "Mar/2024"},
    {23, "Mar/24", "Mar/24"},
    {24, "03/05/2024,09:30:05", "03/05/2024,14:30:05"},
    {25, "03/05/2024,09:30", "03/05/2024,14:30"},
    {26, "3/5", "3/5"},
    {27, "3/5/2024 09:30", "3/5/2024 14:30"},
    {28, "Mar+5%2C+2024", "Mar+5%2C+2024"},
    {29, "Mar/5/2024 09:30:05", "Mar/5/2024 14:30:05"},
    {30, "2024/3/5", "2024/3/5"},
};

TEST(DateTimeText, EveryFormat) {
  const CNVXDateTime morning = DT(2024, 3, 5, 9, 30, 5), afternoon = DT(2024, 3, 5, 14, 30, 5);
  for (const FormatCase& c : kFormats) {
    EXPECT_EQ(Txt(morning, c.format), c.morning) << c.format;
    EXPECT_EQ(Txt(afternoon, c.format), c.afternoon) << c.format;
  }
  // A format number on either side of 0..30 must leave the target as it was. The preloaded word
  // would reveal both a cleared and an overwritten buffer.
  CTxt keep("keep");
  morning.GetTxt(keep, 31);
  EXPECT_STREQ(keep, "keep");
  morning.GetTxt(keep, -1);
  EXPECT_STREQ(keep, "keep");
  // Formatting does not ask for a valid date. An empty value has year byte 0, which stands for
  // 1900, and zero month and day, hence 19000000.
  EXPECT_EQ(Txt(CNVXDateTime(), 1), "19000000");
  CString str("keep");
  morning.GetStr(str, 31);
  EXPECT_TRUE(str == "keep");
  morning.GetStr(str, 16);
  EXPECT_TRUE(str == "03/05/2024 09:30:05AM");
  // The short year is the full year modulo 100, so 2100 gives 00, not the stored year byte 200.
  EXPECT_EQ(Txt(DT(2100, 1, 2, 3, 4, 5), 3), "1/2/00 03:04:05");
  // The quarter is (month - 1) / 3 + 1 in whole numbers: November gives 10 / 3 + 1 = 4 and January
  // gives 1. The same sum explains Q85 for month 255 and Q5 for month 13 in the table below.
  EXPECT_EQ(Txt(DT(2024, 11, 5), 21), "2024-Q4");
  EXPECT_EQ(Txt(DT(2024, 1, 1), 21), "2024-Q1");
  // A month without a name becomes a single question mark while the year is still written.
  EXPECT_EQ(Txt(DT(2024, 13, 1), 22), "?/2024");
}

// Bytes that form no date are written as the numbers they hold:
// all six 255, and 2000-13-00 24:60:99.
const FormatCase kOddBytes[] = {
    {0, "2155255255 255:255:255", "20001300 24:60:99"},
    {1, "2155255255", "20001300"},
    {2, "255:255:255", "24:60:99"},
    {3, "255/255/55 255:255:255", "13/0/00 24:60:99"},
    {4, "255/255/55", "13/0/00"},
    {5, "255:255", "24:60"},
    {6, "255/255/2155", "13/0/2000"},
    {7, "03:255:255AM", "12:60:99AM"},
    {8, "03:255AM", "12:60AM"},
    {9, "255/255/2155 255:255:255", "13/0/2000 24:60:99"},
    {10, "2155255255_255255255", "20001300_246099"},
    {11, "255255255", "246099"},
    {12, "255/255/2155", "13/00/2000"},
    {13, "255/255/2155 255:255", "13/00/2000 24:60"},
    {14, "255/255", "13/00"},
    {15, "255/255/2155 03:255AM", "13/00/2000 12:60AM"},
    {16, "255/255/2155 03:255:255AM", "13/00/2000 12:60:99AM"},
    {17, "255/255/2155 255:255:255", "13/00/2000 24:60:99"},
    {18, "255/255/2155,255:255:255", "13/0/2000,24:60:99"},
    {19, "255/255/2155|255:255:255", "13/00/2000|24:60:99"},
    {20, "255/2155", "13/2000"},
    {21, "2155-Q85", "2000-Q5"},
    {22, "?/2155", "?/2000"},
    {23, "?/55", "?/00"},
    {24, "255/255/2155,255:255:255", "13/00/2000,24:60:99"},
    {25, "255/255/2155,255:255", "13/00/2000,24:60"},
    {26, "255/255", "13/0"},
    {27, "255/255/2155 255:255", "13/0/2000 24:60"},
    {28, "?+255%2C+2155", "?+0%2C+2000"},
    {29, "?/255/2155 255:255:255", "?/0/2000 24:60:99"},
    {30, "2155/255/255", "2000/13/0"},
};

TEST(DateTimeText, EveryFormatOfBytesThatAreNoDate) {
  CNVXDateTime high, odd;
  // Year byte 255 reads as 1900 + 255 = 2155. On the 12-hour clock, hour 255 leaves 3 after
  // division by 12 and counts as AM, because only hours 12 to 23 are PM.
  high.m_nYear = high.m_nMonth = high.m_nDay = high.m_nHour = high.m_nMin = high.m_nSec = 255;
  // The day is not assigned and keeps the 0 of an empty value, which is where the 00 and 0 days in
  // the second column come from.
  odd.m_nYear = 100;
  odd.m_nMonth = 13;
  odd.m_nHour = 24;
  odd.m_nMin = 60;
  odd.m_nSec = 99;
  for (const FormatCase& c : kOddBytes) {
    EXPECT_EQ(Txt(high, c.format), c.morning) << c.format;
    EXPECT_EQ(Txt(odd, c.format), c.afternoon) << c.format;
  }
}

TEST(DateTimeText, TwelveHourClockHasNoonAtPmAndMidnightAtAm) {
  // Hour 24, which the setters accept as the end of a day, must read like midnight and not like
  // noon.
  struct Case {
    int hour, min;
    const char* want;
  };
  for (const Case& c :
       {Case{0, 5, "12:05:00AM"}, Case{0, 15, "12:15:00AM"}, Case{11, 59, "11:59:00AM"}, Case{12, 0, "12:00:00PM"},
        Case{12, 15, "12:15:00PM"}, Case{13, 0, "01:00:00PM"}, Case{23, 59, "11:59:00PM"}, Case{24, 0, "12:00:00AM"}}) {
    EXPECT_EQ(Txt(DT(2024, 3, 5, c.hour, c.min), 7), c.want) << c.hour;
  }
  EXPECT_EQ(Txt(DT(2024, 3, 5, 12, 0), 15), "03/05/2024 12:00PM");
  EXPECT_EQ(Txt(DT(2024, 3, 5, 0, 0), 8), "12:00AM");
  // What is written reads back as the same time.
  for (int h = 0; h < 24; ++h) {
    // Hours 0 and 12 are the critical ones: both are written with 12, so only AM or PM tells them
    // apart on the way back. Minute 7 and second 9 also need their leading zeros to survive.
    const CNVXDateTime v = DT(2024, 3, 5, h, 7, 9);
    CNVXDateTime back = DT(2024, 3, 5);
    ASSERT_EQ(back.SetTime(Txt(v, 7).c_str()), 0) << h;
    EXPECT_EQ(back.GetTime(), v.GetTime()) << Txt(v, 7);
  }
}

TEST(DateTimeText, Names) {
  CTxt t;
  // An unknown month is written as a question mark followed by its number. A last argument of 1
  // asks for the three-letter name, which for May looks the same as the full one.
  CNVXDateTime::GetMonthTxt(13, t, 1);
  EXPECT_STREQ(t, "?13");
  CNVXDateTime::GetMonthTxt(5, t, 0);
  EXPECT_STREQ(t, "May");
  CNVXDateTime::GetMonthTxt(9, t, 1);
  EXPECT_STREQ(t, "Sep");
  CNVXDateTime::GetMonthTxt(9, t, 0);
  EXPECT_STREQ(t, "September");
  // Mode 0 counts days from Sunday as 0 and mode 1 from Monday as 0, so day 0 is Sunday in one and
  // Monday in the other. Day 10 wraps by seven to 3, while a negative day is not wrapped but shown
  // after a question mark.
  struct Day {
    int day, abbrev, mode;
    const char* want;
  };
  for (const Day& c : {Day{5, 1, 1, "Sat"}, Day{6, 1, 1, "Sun"}, Day{10, 0, 0, "Wednsday"}, Day{-1, 0, 0, "?-1"},
                       Day{0, 0, 0, "Sunday"}, Day{0, 1, 1, "Mon"}}) {
    CNVXDateTime::GetWeekDayTxt(c.day, t, c.abbrev, c.mode);
    EXPECT_STREQ(t, c.want) << c.day;
  }
  // The lookup ignores case and needs at least three letters: TUES is found, Tu is not. The result
  // follows the same two countings, so Saturday is 5 with mode 1, and an unknown name gives -1 in
  // either mode.
  struct Val {
    const char* name;
    int mode, want;
  };
  for (const Val& c : {Val{"Tue", 0, 2}, Val{"tuesday", 0, 2}, Val{"TUES", 0, 2}, Val{"Tu", 0, -1},
                       Val{"saturday", 1, 5}, Val{"Sunday", 1, 6}, Val{"Xyz", 0, -1}, Val{"Xyz", 1, -1}}) {
    EXPECT_EQ(CNVXDateTime::GetWeekDayVal(c.name, c.mode), c.want) << c.name;
  }
}

TEST(DateTimeText, CurrentTimeTexts) {
  // The calls below take the time from the platform clock, so this object has to stay in scope
  // until the last of them. Its final argument, 42 milliseconds, shows up as .042 in the last
  // text.
  test::FixedClock clock(2024, 3, 5, 9, 30, 5, 0, 42);
  CTxt t;
  CNVXDateTime::GetCurrDateCTxt(t);
  EXPECT_STREQ(t, "03/05/2024");
  CNVXDateTime::GetCurrDateTimeCTxt(t);
  EXPECT_STREQ(t, "3/5/2024 09:30:05");
  CNVXDateTime::GetFileTimeStamp(t);
  EXPECT_STREQ(t, "20240305_093005");
  CString s;
  CNVXDateTime::GetCurrDateStr(s);
  EXPECT_TRUE(s == "03/05/2024");
  CNVXDateTime::GetCurrDateTimeStr(s);
  EXPECT_TRUE(s == "3/5/2024 09:30:05");
  CNVXDateTime::GetCurrDateTimemSecCTxt(t);
  EXPECT_STREQ(t, "240305|09:30:05.042");
}

TEST(DateTimeText, Durations) {
  // The unit is what GetDurTxt returns: 0 for seconds, 1 for minutes, 2 for hours, 3 for days. The
  // clock form is what GetDurTxtHMS returns: 1 for a clock text, 2 when it falls back to days.
  struct Case {
    int seconds;
    const char* words;
    int unit;
    const char* clock;
    int clockForm;
  };
  // Whole minutes drop the decimals, so 120 gives 2 Mins but 90 gives 1.50 Mins. 3725 / 3600 is
  // 1.0347, cut to 1.03 Hrs. Negative spans stay in seconds, and in clock form the sign lands on
  // every nonzero part: -3725 splits into -1, -2 and -5.
  for (const Case& c : {Case{59, "59 Secs", 0, "00:00:59", 1}, Case{5, "05 Secs", 0, "00:00:05", 1},
                        Case{-30, "-30 Secs", 0, "00:00:-30", 1}, Case{60, "1 Min", 1, "00:01:00", 1},
                        Case{120, "2 Mins", 1, "00:02:00", 1}, Case{90, "1.50 Mins", 1, "00:01:30", 1},
                        Case{5400, "1.50 Hrs", 2, "01:30:00", 1}, Case{3725, "1.03 Hrs", 2, "01:02:05", 1},
                        Case{86400, "1.000 Days", 3, "1.000 Days", 2}, Case{129600, "1.500 Days", 3, "1.500 Days", 2},
                        Case{-3725, "-3725 Secs", 0, "-1:-2:-5", 1}}) {
    // The duration runs from the object to the argument, so it is positive when the argument is
    // later. Shifting a copy of the start by the wanted seconds makes the span exact.
    CNVXDateTime a = DT(2024, 3, 5, 12), b = a;
    b.ShiftTime(c.seconds);
    CTxt t;
    EXPECT_EQ(a.GetDurTxt(t, &b), c.unit) << c.seconds;
    EXPECT_STREQ(t, c.words) << c.seconds;
    EXPECT_EQ(a.GetDurTxtHMS(t, &b), c.clockForm) << c.seconds;
    EXPECT_STREQ(t, c.clock) << c.seconds;
  }
  // The whole range, in 64 bits.
  CNVXDateTime first = DT(1900, 1, 1), last = DT(2155, 12, 31);
  CTxt t;
  EXPECT_EQ(first.GetDurTxt(t, &last), 3);
  // rfind with start 0 can match only at the beginning, which makes this a prefix test that leaves
  // the decimals open.
  EXPECT_EQ(std::string(t).rfind("9350", 0), 0u) << static_cast<const char*>(t);  // 93501 days
}

}  // namespace
}  // namespace karvel
