// CNVXDateTime: a date and a time of day to the second in six bytes.
//
// Members, each an unsigned byte: the year minus 1900 (so 1900 to 2155 can be
// held), month, day, hour, minute, second. All six 0 is the empty value (no
// date). A value may hold any six bytes; only IsValid says whether they form
// a real date and time. There is no time zone.
//
// Numbers exchanged: a date is YYYYMMDD, a time of day HHMMSS, both as one
// 64-bit number YYYYMMDDHHMMSS. Setters return 0 on success and a negative
// number on failure; tests return 1 or 0.
//
// Range: a setter never wraps a year outside 1900 to 2155 into another year;
// it refuses it (result -1, value unchanged unless said otherwise). Moves by
// days, months and seconds stop at 1900-01-01 and 2155-12-31 instead of
// wrapping around.
//
// "Now" is read through the platform clock when an operation is called.
// Operations on system time structures take the platform's broken-down time
// (platform/SysTime.h) and file time (platform/FileTime.h) in the place of the
// Win32 SYSTEMTIME and FILETIME.
#pragma once

#include <array>
#include <cstdint>

#include "karvel/Export.h"
#include "karvel/datetime/CNVXDateTimePlain.h"
#include "karvel/platform/FileTime.h"
#include "karvel/platform/SysTime.h"

namespace karvel {

class CTxt;
class CString;

class KARVEL_API CNVXDateTime {
 public:
  // ======================= value, validity, numbers ========================
  // An empty value.
  CNVXDateTime() = default;
  // The six bytes of a plain record, and back.
  CNVXDateTime(const CNVXDateTimePlain& plain);  // NOLINT(google-explicit-constructor)
  operator CNVXDateTimePlain() const;            // NOLINT(google-explicit-constructor)

  // Makes the value empty.
  void Reset();
  // Copies the six members of `src` (a null `src` changes nothing).
  void Copy(CNVXDateTime* src);
  // 1 when all six members are 0, else 0.
  int IsEmpty() const;
  // 1 when the value is not empty, else 0.
  int IsFilled() const;
  // 1 for month 1..12, day 1..DayMonth, hour <= 23, minute and second <= 59.
  // The year is not examined; 24:00:00 is not valid.
  int IsValid() const;
  // Forces the value into range: empty -> 1900-01-01 00:00:00; month 0 -> 1,
  // above 12 -> 12; day 0 -> 1, beyond the month -> its last day; an hour
  // above 24 -> 23:59:59 (24 stays); minute, second of 60 or more -> 59. 0.
  int FixDate();
  // 1 when 19000101 <= yyyymmdd <= 29991231 (month and day not examined).
  static int IsDate(std::uint32_t yyyymmdd);
  // 1 when hhmmss <= 240000 (unsigned, so negative numbers fail).
  static int IsTime(std::uint32_t hhmmss);

  // -1, 0 or 1 by the members up to `level` (see CNVXDateTimePlain::Compare);
  // a null `other` compares with the current local time.
  int Compare(const CNVXDateTime* other, int level) const;
  // 0 for the same date; else 3 days differ, 2 months differ, 1 years differ.
  int SameDate(CNVXDateTime* other) const;
  // 0 for an invalid value; else 1 unless it lies before `from` or after
  // `to` (level 6). A null bound, or one with month 0, is ignored.
  int IsDTRange(CNVXDateTime* from, CNVXDateTime* to) const;
  // 0 for an invalid value; else 1 when from <= GetDT() <= to.
  int IsDTRange(std::int64_t from, std::int64_t to) const;

  // Time first: -2 (logged "Invalid Time: %d") when IsTime fails, nothing
  // changed; then the time is stored; -1 (logged "Invalid Date: %d") when
  // IsDate fails or the year is beyond 2155, the date unchanged; else the
  // date is stored unchecked against the month's length and 0 returned.
  int SetDT(std::uint32_t yyyymmdd, std::uint32_t hhmmss);
  // A year below 100 has 2000 added. Stores the date (time unchanged); 0 when
  // then valid, else -1. A year outside 1900..2155 is refused: -1, unchanged.
  int SetDate(int year, int month, int day);
  // SetDT(yyyymmdd, GetTime()).
  int SetDate(int yyyymmdd);
  // Stores the three members as given; 0.
  int SetTime(unsigned char hour, unsigned char min, unsigned char sec);
  // hour = s / 3600, minute, second; no range check (86400 is 24:00:00). 0.
  int SetTimeSec(int seconds);
  // -1 for a negative time, nothing stored. Else stores the three parts,
  // then: -1 hour above 24, -2 minute above 59, -3 second above 59, -4 hour
  // 24 with minute or second set, else 0.
  int SetTimeHMS(int hhmmss);
  // The decimal YYYYMMDDHHMMSS in `text`: -1 with the value made empty when
  // the date part is 0 or negative, else SetDT of its two parts.
  int SetDT64(const char* text);
  // Composes YYYYMMDD (below 70: +2000, then below 100: +1900): 1 when the
  // year is outside 1900..2999, 2 month outside 1..12, 3 day outside 1..31.
  static std::uint32_t GetDateMDY(int year, int month, int day);
  // Composes HHMMSS: 4 hour outside 0..23, 5 minute, 6 second outside 0..59.
  static std::uint32_t GetTimeHMS(int hour, int min, int sec);

  // From a broken-down system time (milliseconds and weekday ignored); 0 when
  // valid, else -1. A year outside 1900..2155 is refused (-1, unchanged).
  int SetDT(const platform::SysTime* st);
  // From a UTC file time, in the machine's local time; 0 or -1 as above.
  int SetDT(const platform::FileTime* ft);
  // Seconds since 1970 UTC in local time: 0; -1 (value empty) when the time
  // lies outside 1900..2155.
  int SetDTUnix(std::int64_t seconds);
  // A time of `path` in local time, `kind` in any case: 'A' last access,
  // 'C' creation (status change where the system keeps no creation time),
  // 'M' last write, 'S' last modification by GetFileModTime. 0; -1 not
  // found; -2 times not readable. Another kind: 0, value empty.
  int SetDTFile(const char* path, char kind);
  // The current local time to the second.
  void SetNow();
  // The current UTC time to the second.
  void SetNowGMT();

  // m_nYear + 1900.
  int GetYear() const;
  // Form 0, 2 or more: YYYYMMDD when valid, else 0. 1: (year-1900)*10000+MMDD
  // when valid, else 0. -1: that short form untested. Below -1: YYYYMMDD untested.
  std::uint32_t GetDate(int form) const;
  // HHMMSS, untested.
  std::uint32_t GetTime() const;
  // Seconds since midnight.
  std::uint32_t GetTimeSec() const;
  // GetDate(0) * 1000000 + GetTime().
  std::int64_t GetDT() const;

  // ============================ calendar ===================================
  // 366 for a leap year, else 365.
  static int DayYear(int year);
  // Length of the month; 0 for a month outside 1..12.
  static int DayMonth(int year, int month);
  // Weekday of 1 January of `year`, 0 = Sunday (valid before 1900 too).
  int Jan1(int year) const;
  // Weekday: mode 0 Sunday-based (0 Sunday .. 6 Saturday), else Monday-based
  // (0 Monday .. 6 Sunday). A day beyond the month counts on into the next.
  int GetWeekDay(int mode) const;
  // YYYYMMDD of the week's first day (Sunday or Monday by `mode`); 0 when that
  // day with the value's time is not valid or lies before 1900-01-01.
  int GetWeekStart(int mode) const;
  // YYYYMMDD of the month's first day; 0 when not valid with the time.
  int GetMonthDate() const;
  // Quarter's first day (`last` 0) or last day (else); 0 when not valid.
  int GetQtrDate(int last) const;
  // Year * 100 + week number; week 1 is the week holding 1 January's week
  // start in the year or the week before it (2024-01-10, mode 1: 202402).
  int GetWeekSeq(int mode) const;
  // Julian day number of the date (2000-01-01: 2451545); the time not used.
  int GetJulian() const;
  // (GetJulian() - GetWeekDay(mode)) / 7: changes on the week's first day.
  int GetJulianWeek(int mode) const;
  // A sort key: m_nYear * 1000 + month * 31 + day + seconds / 86400.
  float GetDateFloat() const;
  // (GetTimeSec() + offset) / step + YYMMDD * 10000 (YY = m_nYear mod 100),
  // in 32-bit unsigned arithmetic. A step below 1 counts as 1.
  std::uint32_t GetIntervalIdx(int step, int offset) const;
  // m_nYear * 370 + days of the months before (February always 29) + day.
  std::uint32_t GetSeqNbr() const;
  // Inverse of GetSeqNbr: SetDate's result (0, or -1 for a day that is not
  // valid or a year beyond 2155).
  int SetDTFromSeq(std::uint32_t seq);
  // Always 0: no day is a holiday.
  int IsHoliday(int, const char*) const;

  // The day with Julian number `jdn` at 00:00:00; returns jdn minus today's
  // Julian number. A day outside the range stops at its nearer end.
  int SetDTJul(int jdn);
  int SetDTJul(const char* text);
  // Day serial (day 0 = 1899-12-30, the fraction the time of day): 0 when
  // valid, else -1; -1 with the value empty when the day lies outside the range.
  int SetDTFloat(double serial);

  // Moves the date by `days` (time unchanged); mode 1 counts Monday to Friday
  // only and never stops on a weekend day.
  void ShiftDate(int days, int mode);
  // Whole days (cut toward zero), then the rounded seconds of the fraction.
  void ShiftDate(float days);
  // Moves by `days` trading days (Monday to Friday).
  void ShiftMktDate(int days);
  // Moves by `seconds`, carrying whole days.
  void ShiftTime(int seconds);
  // By whole months: forward, the months are counted first and a day missing
  // in the target month then runs over to the next month's first day
  // (31 January + 1 = 1 March, 31 January + 2 = 31 March); backward, month by
  // month, a missing day is pulled back to the month's last day (31 March - 1
  // = 28/29 February).
  void ShiftMonth(int months);
  // Adds `years` to the year (29 February may become invalid); a result
  // outside 1900..2155 leaves the value unchanged.
  void ShiftYear(int years);
  // Time to a multiple of `step` seconds (down, or with `up` 1 the next one
  // up); above 86400 carries into the next days, exactly 86400 is 24:00:00.
  void RoundToNearestSec(int step, int up);
  // HHMMSS of the time of day `seconds` later (exactly 86400 gives 240000).
  std::uint32_t GetTimeShift(int seconds) const;

  // Seconds from this value to `other` (null or empty: now), no zones,
  // computed in 64 bits and held to the 32-bit range.
  int GetDiffSec(CNVXDateTime* other) const;
  std::int64_t GetDiffSecBig(CNVXDateTime* other) const;
  // GetDiffSecBig / 86400 in single precision.
  float GetDiffDays(CNVXDateTime* other) const;
  // Days from `fromDate` to `toDate` counting both ends (equal dates: 1,
  // 20240305 to 20240301: -3); 0 when either date is rejected.
  static int GetDiffDays(int fromDate, int toDate);
  // Seconds on the machine's local clock (daylight saving counted).
  int GetDiffSecSpan(CNVXDateTime* other) const;
  // As GetDiffSecSpan / 86400; an invalid date of this value and an all-zero
  // date of `other` are first set to 1900-01-01 (both objects keep it).
  float GetDiffDaysSpan(CNVXDateTime* other);
  // Months from `other` (null: now) to this value, whole calendar months plus
  // the rest in days over the length of the month it lies in.
  float GetDiffMonth(CNVXDateTime* other) const;
  // Seconds from `a` to `b` (null: now, UTC) with milliseconds.
  static float GetDiffSecsSYS(const platform::SysTime* a, const platform::SysTime* b);

  // The current US Eastern time.
  void SetNowEST();
  // Seconds to add to local time for Eastern time.
  static int GetESTOffsetSec();
  // Takes the value as UTC and turns it into local time (current zone state). 0.
  int AdjToLocal();
  // Fills `st` (weekday Sunday-based, milliseconds 0).
  void GetSYSTEMTIME(platform::SysTime* st) const;

  // Self-tests, written through LogTrace under "TEST".
  static void TestSeqNbr();
  // Writes "Lunar.csv" in the current folder from 2002-01-01 through 2004.
  void TestJulian();

  // ============================= text ======================================
  // `text` = the value in `format` 0..30; another format leaves it unchanged.
  void GetTxt(CTxt& text, int format) const;
  // The same into a CString.
  void GetStr(CString& text, int format) const;
  // Month name (abbreviated when `abbrev` is not 0); "?%d" outside 1..12.
  static void GetMonthTxt(int month, CTxt& text, int abbrev);
  // Day name; `mode` 1 takes a Monday-based number; negative: "?%d".
  static void GetWeekDayTxt(int day, CTxt& text, int abbrev, int mode);
  // Sunday-based number (Monday-based with `mode` 1) of the day whose
  // abbreviation starts `name`, ignoring case; -1 for none.
  static int GetWeekDayVal(const char* name, int mode);
  // Now in format 12, in format 9, in format 10, and with milliseconds as
  // "YYMMDD|hh:mm:ss.mmm".
  static void GetCurrDateCTxt(CTxt& text);
  static void GetCurrDateStr(CString& text);
  static void GetCurrDateTimeCTxt(CTxt& text);
  static void GetCurrDateTimeStr(CString& text);
  static void GetFileTimeStamp(CTxt& text);
  static void GetCurrDateTimemSecCTxt(CTxt& text);
  // Duration to `other` in words; returns 0 seconds, 1 minutes, 2 hours, 3 days.
  int GetDurTxt(CTxt& text, CNVXDateTime* other) const;
  // "hh:mm:ss" below a day (1), else "%.3f Days" (2).
  int GetDurTxtHMS(CTxt& text, CNVXDateTime* other) const;

  // ============================ parsing ====================================
  // Date and time from text ("Now", "Today", "NowEST", "TodayEST", "LIVE" in
  // any case). 0; -1 date rejected; -2 time rejected; -3 no number at the start.
  // A text that would store no real date or time of day fails: a time with
  // an hour above 24, a minute or second above 59 (or 24 with minutes or
  // seconds) gives -2, nothing changed; a date with no such day in its month
  // ("31.01.2024" reads as day 31 of month 0) gives -1 with the date unchanged
  // and the time stored, as SetDT of the two numbers does for a refused date.
  int SetDT(const char* text);
  // Time of day from text ("1:30 PM", "12:15 AM", keywords); 0 or -2.
  int SetTime(const char* text);
  // The date of `text` at 00:00:00; -1 (unchanged) when it is rejected.
  int SetDate(const char* text);
  // -1 when SetDT(text) fails or the value is then not valid, else 0.
  int SetDTCheck(const char* text);
  // '-'-separated date, the year in field `yearPos` (1: Y-M-D, 3: D-M-Y);
  // returns IsValid(). A year beyond 2155 is refused (0, unchanged).
  int SetDTDash(const char* text, int yearPos);
  // Rewrites a date in the machine's short-date order as "M/D/Y rest";
  // returns the length of `out`.
  int SetDTConvLocalTxt(const char* text, CTxt& out);
  // SetDT of SetDTConvLocalTxt's text.
  int SetDTConvLocal(const char* text);
  // Forgets the detected short-date order, so the next call detects it again.
  static void ResetDateOrderDetection();
  // YYYYMMDD from a date text with a month number or name; 1 (year), 2
  // (month), 3 (day) on failure.
  static int GetDateAlpha(const char* text, int yearField, int monthField, int dayField, char sep);
  // HHMMSS from "H:M:S" or a number (decimal hours round to the nearest
  // second); -1, -2, -3 for an hour, minute, second out of range. Decimal
  // hours that are not a number or give no hour 0..23 are -1.
  static int GetTimeAlpha(const char* text);

  // ======================== clock synchronisation ==========================
  // The current Eastern time from the zone page configured as
  // "INTERNET"/"ClockPageEST": 0; -1 no session; -2 page not opened; -3 page
  // not read; -5 no reading (mode 1: no second differing reading).
  int SetNowTimeEST(CTxt& msg, int mode);
  // The same from `url` (http or https) with a limit of `timeoutMs` per read.
  int SetNowTimeEST(CTxt& msg, int mode, const char* url, int timeoutMs);
  // The same from the city page ("INTERNET"/"ClockPageCity").
  int SetNowTimeGov(CTxt& msg, int mode);
  int SetNowTimeGov(CTxt& msg, int mode, const char* url, int timeoutMs);
  // SetNowTimeEST(mode 0): 0 when it succeeded and the value is valid, else -2.
  int SetNowURL();
  // Sets the local clock from the value taken as UTC: 0, or -1 with the
  // system's message. `adjustedSec` (optional) gets the measured jump.
  int SyncGMT(CTxt& msg, float* adjustedSec);

  // ============================== members ==================================
  std::uint8_t m_nYear = 0;  // year - 1900
  std::uint8_t m_nMonth = 0;
  std::uint8_t m_nDay = 0;
  std::uint8_t m_nHour = 0;
  std::uint8_t m_nMin = 0;
  std::uint8_t m_nSec = 0;

 private:
  int ReadClockPage(CTxt& msg, int mode, const char* url, int timeoutMs, bool city);

  // The calendar as tables for GetDT, made from the calendar rules: one bit
  // per year byte (bit y: 1900 + y is a leap year), and the days of each
  // month byte, 0 for a byte that is no month, a common year's 256 bytes
  // followed by a leap year's.
  static const std::array<std::uint64_t, 4> kLeapYearBits;
  static const std::array<std::uint8_t, 512> kMonthDays;
};

// Inline and without branches, as it serves as a sort key: values to sort
// come in no order, so a branch on them would be mispredicted half the time.
// Two table reads stand in for the calendar's divisions.
inline std::int64_t CNVXDateTime::GetDT() const {
  const unsigned leap = static_cast<unsigned>(kLeapYearBits[m_nYear >> 6] >> (m_nYear & 63)) & 1u;
  const unsigned length = kMonthDays[leap << 8 | m_nMonth];
  const bool valid = (m_nDay - 1u < length) & (m_nHour <= 23) & (m_nMin <= 59) & (m_nSec <= 59);
  const std::int64_t time = m_nHour * 10000 + m_nMin * 100 + m_nSec;
  const std::int64_t date = static_cast<std::int64_t>((m_nYear + 1900u) * 10000u + m_nMonth * 100u + m_nDay) * 1000000;
  return time + (valid ? date : 0);
}

static_assert(sizeof(CNVXDateTime) == 6, "a date-time is six bytes");
static_assert(alignof(CNVXDateTime) == 1, "a date-time packs without padding");

}  // namespace karvel
