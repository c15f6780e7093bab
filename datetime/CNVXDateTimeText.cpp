// Text forms: the numbered formats, month and day names, texts of the
// current time, and durations in words.
#include <cinttypes>

#include "karvel/datetime/CNVXDateTime.h"
#include "karvel/base/TextHelpers.h"
#include "karvel/platform/Clock.h"
#include "karvel/framework/CString.h"
#include "karvel/text/CTxt.h"

namespace karvel {

namespace {
// Indexed from 0, so users subtract 1 from the month after checking that it is 1 to 12.
constexpr const char* kMonthAbbrev[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr const char* kMonthFull[12] = {"January", "February", "March",     "April",   "May",      "June",
                                        "July",    "August",   "September", "October", "November", "December"};
// Index 0 is Sunday; mode 1 of the weekday methods is converted to and from this order.
constexpr const char* kDayAbbrev[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr const char* kDayFull[7] = {"Sunday", "Monday", "Tuesday", "Wednsday", "Thursday", "Friday", "Saturday"};

// The "?" keeps a month outside 1 to 12 from reading beyond the table when a date is formatted.
const char* MonthAbbrev(int month) { return month >= 1 && month <= 12 ? kMonthAbbrev[month - 1] : "?"; }

// 12-hour clock: midnight is 12 AM, noon 12 PM.
int Hour12(int hour) { return hour % 12 == 0 ? 12 : hour % 12; }
// Hour 24 and later count as the next morning: 24 gives 12 AM together with Hour12, and 25 gives 1
// AM.
const char* AmPm(int hour) { return (hour < 12 || hour >= 24) ? "AM" : "PM"; }

void NowInFormat(CTxt& text, int format) {
  CNVXDateTime now;
  now.SetNow();
  now.GetTxt(text, format);
}
}  // namespace

// An unknown format leaves text as it was. The numbers are chosen by callers, among them the
// current-time methods below (9, 10 and 12), so an existing case must keep its layout.
void CNVXDateTime::GetTxt(CTxt& text, int format) const {
  const int Y = GetYear(), YY = m_nYear % 100, M = m_nMonth, D = m_nDay, h = m_nHour, m = m_nMin, s = m_nSec;
  const int h12 = Hour12(h);
  const char* ap = AmPm(h);
  switch (format) {
    case 0: text.Format("%04d%02d%02d %02d:%02d:%02d", Y, M, D, h, m, s); break;
    case 1: text.Format("%04d%02d%02d", Y, M, D); break;
    case 2: text.Format("%02d:%02d:%02d", h, m, s); break;
    case 3: text.Format("%d/%d/%02d %02d:%02d:%02d", M, D, YY, h, m, s); break;
    case 4: text.Format("%d/%d/%02d", M, D, YY); break;
    case 5: text.Format("%02d:%02d", h, m); break;
    case 6: text.Format("%d/%d/%04d", M, D, Y); break;
    case 7: text.Format("%02d:%02d:%02d%s", h12, m, s, ap); break;
    case 8: text.Format("%02d:%02d%s", h12, m, ap); break;
    case 9: text.Format("%d/%d/%04d %02d:%02d:%02d", M, D, Y, h, m, s); break;
    case 10: text.Format("%04d%02d%02d_%02d%02d%02d", Y, M, D, h, m, s); break;
    case 11: text.Format("%02d%02d%02d", h, m, s); break;
    case 12: text.Format("%02d/%02d/%04d", M, D, Y); break;
    case 13: text.Format("%02d/%02d/%04d %02d:%02d", M, D, Y, h, m); break;
    case 14: text.Format("%02d/%02d", M, D); break;
    case 15: text.Format("%02d/%02d/%04d %02d:%02d%s", M, D, Y, h12, m, ap); break;
    case 16: text.Format("%02d/%02d/%04d %02d:%02d:%02d%s", M, D, Y, h12, m, s, ap); break;
    case 17: text.Format("%02d/%02d/%04d %02d:%02d:%02d", M, D, Y, h, m, s); break;
    case 18: text.Format("%d/%d/%04d,%02d:%02d:%02d", M, D, Y, h, m, s); break;
    case 19: text.Format("%02d/%02d/%04d|%02d:%02d:%02d", M, D, Y, h, m, s); break;
    case 20: text.Format("%d/%04d", M, Y); break;
    // Integer division groups the months by three: May gives 4 / 3 + 1 = 2, December 11 / 3 + 1 =
    // 4.
    case 21: text.Format("%04d-Q%d", Y, (M - 1) / 3 + 1); break;
    case 22: text.Format("%s/%04d", MonthAbbrev(M), Y); break;
    case 23: text.Format("%s/%02d", MonthAbbrev(M), YY); break;
    case 24: text.Format("%02d/%02d/%04d,%02d:%02d:%02d", M, D, Y, h, m, s); break;
    case 25: text.Format("%02d/%02d/%04d,%02d:%02d", M, D, Y, h, m); break;
    case 26: text.Format("%d/%d", M, D); break;
    case 27: text.Format("%d/%d/%d %02d:%02d", M, D, Y, h, m); break;
    // A date already encoded for a URL: %% prints one percent sign, so the result reads like
    // Jan+5%2C+2024, which decodes to "Jan 5, 2024".
    case 28: text.Format("%s+%d%%2C+%04d", MonthAbbrev(M), D, Y); break;
    case 29: text.Format("%s/%d/%04d %02d:%02d:%02d", MonthAbbrev(M), D, Y, h, m, s); break;
    case 30: text.Format("%d/%d/%d", Y, M, D); break;
    default: break;
  }
}

void CNVXDateTime::GetStr(CString& text, int format) const {
  // Without this test an unknown format would replace the caller's text with the untouched t. The
  // upper bound must follow the last case of GetTxt, or a new format stays out of reach here.
  if (format < 0 || format > 30) return;
  CTxt t;
  GetTxt(t, format);
  text = static_cast<const char*>(t);
}

// A month outside 1 to 12 is shown with its number, such as "?13".
void CNVXDateTime::GetMonthTxt(int month, CTxt& text, int abbrev) {
  if (month < 1 || month > 12) {
    text.Format("?%d", month);
    return;
  }
  text = abbrev ? kMonthAbbrev[month - 1] : kMonthFull[month - 1];
}

void CNVXDateTime::GetWeekDayTxt(int day, CTxt& text, int abbrev, int mode) {
  // Days beyond a week wrap, so 8 becomes 1. The remainder keeps the sign in C++: -8 becomes -1
  // and gives "?-1", while -7 becomes 0 and is accepted.
  day %= 7;
  if (day < 0) {
    text.Format("?%d", day);
    return;
  }
  // In mode 1 day 0 is Monday: 0 becomes index 1 (Mon) and 6 becomes index 0 (Sun).
  if (mode == 1) day = (day + 1) % 7;
  text = abbrev ? kDayAbbrev[day] : kDayFull[day];
}

// Compares the name with the short day names and returns -1 if none matches.
int CNVXDateTime::GetWeekDayVal(const char* name, int mode) {
  int found = -1;
  for (int i = 0; i < 7; ++i) {
    if (CompareText(kDayAbbrev[i], name, 2) == 0) found = i;
  }
  if (mode != 1 || found < 0) return found;
  // The reverse of the shift in GetWeekDayTxt. Adding 6 instead of subtracting 1 keeps Sunday from
  // going negative: 0 becomes 6, and Monday's 1 becomes 0.
  return (found + 6) % 7;
}

void CNVXDateTime::GetCurrDateCTxt(CTxt& text) { NowInFormat(text, 12); }

void CNVXDateTime::GetCurrDateStr(CString& text) {
  CNVXDateTime now;
  now.SetNow();
  now.GetStr(text, 12);
}

void CNVXDateTime::GetCurrDateTimeCTxt(CTxt& text) { NowInFormat(text, 9); }

void CNVXDateTime::GetCurrDateTimeStr(CString& text) {
  CNVXDateTime now;
  now.SetNow();
  now.GetStr(text, 9);
}

// Format 10 gives texts such as 20240309_140507: no slash or colon to trouble a file name, and for
// four-digit years the order of the texts is the order of the times.
void CNVXDateTime::GetFileTimeStamp(CTxt& text) { NowInFormat(text, 10); }

// Reads the clock directly because the numbered formats have no milliseconds. The result looks
// like 240309|14:05:07.042.
void CNVXDateTime::GetCurrDateTimemSecCTxt(CTxt& text) {
  const platform::SysTime t = platform::LocalTime();
  text.Format("%02d%02d%02d|%02d:%02d:%02d.%03d", t.year % 100, t.month, t.day, t.hour, t.minute, t.second,
              t.millisecond);
}

// The return value names the unit used: 0 seconds, 1 minutes, 2 hours, 3 days. The tests run from
// the largest unit down, so 5400 seconds gives "1.50 Hrs" and not minutes.
int CNVXDateTime::GetDurTxt(CTxt& text, CNVXDateTime* other) const {
  const std::int64_t d = GetDiffSecBig(other);
  const float fd = static_cast<float>(d);
  if (d >= 86400) {
    text.Format("%.3f Days", static_cast<double>(fd * (1.0f / 86400.0f)));
    return 3;
  }
  if (d >= 3600) {
    text.Format("%.2f Hrs", static_cast<double>(fd * (1.0f / 3600.0f)));
    return 2;
  }
  if (d == 60) {
    text = "1 Min";
    return 1;
  }
  if (d > 60) {
    // Whole minutes are shown without decimals: 120 gives "2 Mins", 90 gives "1.50 Mins". Exactly
    // 60 was handled above for the singular.
    text.Format(d % 60 == 0 ? "%.0f Mins" : "%.2f Mins", static_cast<double>(fd * (1.0f / 60.0f)));
    return 1;
  }
  // Negative differences end up here too, as they fail every test above: -90 gives "-90 Secs".
  // PRId64 is needed because the type behind int64_t differs between platforms.
  text.Format("%02" PRId64 " Secs", d);
  return 0;
}

// Returns 1 for the clock form and 2 for days, which is not the unit code of GetDurTxt. 3725
// seconds gives 01:02:05, and from 86400 on the text switches to days, such as "1.500 Days" for
// 129600.
int CNVXDateTime::GetDurTxtHMS(CTxt& text, CNVXDateTime* other) const {
  const std::int64_t d = GetDiffSecBig(other);
  if (d < 86400) {
    text.Format("%02d:%02d:%02d", static_cast<int>(d / 3600), static_cast<int>(d % 3600 / 60),
                static_cast<int>(d % 3600 % 60));
    return 1;
  }
  text.Format("%.3f Days", static_cast<double>(static_cast<float>(d) * (1.0f / 86400.0f)));
  return 2;
}

}  // namespace karvel
