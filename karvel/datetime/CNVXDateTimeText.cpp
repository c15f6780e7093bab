// Text forms: the numbered formats, month and day names, texts of the
// current time, and durations in words.
#include <cinttypes>

#include "karvel/base/TextHelpers.h"
#include "karvel/compat/CString.h"
#include "karvel/datetime/CNVXDateTime.h"
#include "karvel/platform/Clock.h"
#include "karvel/text/CTxt.h"

namespace karvel {

namespace {
constexpr const char* kMonthAbbrev[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr const char* kMonthFull[12] = {"January", "February", "March",     "April",   "May",      "June",
                                        "July",    "August",   "September", "October", "November", "December"};
constexpr const char* kDayAbbrev[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr const char* kDayFull[7] = {"Sunday", "Monday", "Tuesday", "Wednsday", "Thursday", "Friday", "Saturday"};

const char* MonthAbbrev(int month) { return month >= 1 && month <= 12 ? kMonthAbbrev[month - 1] : "?"; }

// 12-hour clock: midnight is 12 AM, noon 12 PM.
int Hour12(int hour) { return hour % 12 == 0 ? 12 : hour % 12; }
const char* AmPm(int hour) { return (hour < 12 || hour >= 24) ? "AM" : "PM"; }

void NowInFormat(CTxt& text, int format) {
  CNVXDateTime now;
  now.SetNow();
  now.GetTxt(text, format);
}

// The numbered formats. A '%' takes an optional minimum width (filled with
// zeros) and one of: Y year, y year mod 100, M month, D day, h hour, m
// minute, s second, H hour on the 12-hour clock, A "AM"/"PM", N month
// abbreviation, Q quarter, % itself. Everything else is written as it stands.
constexpr const char* kFormats[31] = {
    "%4Y%2M%2D %2h:%2m:%2s",
    "%4Y%2M%2D",
    "%2h:%2m:%2s",
    "%M/%D/%2y %2h:%2m:%2s",
    "%M/%D/%2y",
    "%2h:%2m",
    "%M/%D/%4Y",
    "%2H:%2m:%2s%A",
    "%2H:%2m%A",
    "%M/%D/%4Y %2h:%2m:%2s",
    "%4Y%2M%2D_%2h%2m%2s",
    "%2h%2m%2s",
    "%2M/%2D/%4Y",
    "%2M/%2D/%4Y %2h:%2m",
    "%2M/%2D",
    "%2M/%2D/%4Y %2H:%2m%A",
    "%2M/%2D/%4Y %2H:%2m:%2s%A",
    "%2M/%2D/%4Y %2h:%2m:%2s",
    "%M/%D/%4Y,%2h:%2m:%2s",
    "%2M/%2D/%4Y|%2h:%2m:%2s",
    "%M/%4Y",
    "%4Y-Q%Q",
    "%N/%4Y",
    "%N/%2y",
    "%2M/%2D/%4Y,%2h:%2m:%2s",
    "%2M/%2D/%4Y,%2h:%2m",
    "%M/%D",
    "%M/%D/%Y %2h:%2m",
    "%N+%D%%2C+%4Y",
    "%N/%D/%4Y %2h:%2m:%2s",
    "%Y/%M/%D",
};

// Writes `v` in decimal, at least `width` digits, at `out`; returns the end.
char* PutNumber(char* out, unsigned v, int width) {
  char digits[10];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v != 0);
  for (int i = n; i < width; ++i) *out++ = '0';
  while (n > 0) *out++ = digits[--n];
  return out;
}

char* PutText(char* out, const char* s) {
  while (*s) *out++ = *s++;
  return out;
}
}  // namespace

void CNVXDateTime::GetTxt(CTxt& text, int format) const {
  if (format < 0 || format > 30) return;
  // The longest form holds six fields of at most four digits and a dozen separators.
  char buf[64];
  char* out = buf;
  for (const char* f = kFormats[format]; *f; ++f) {
    if (*f != '%') {
      *out++ = *f;
      continue;
    }
    ++f;
    int width = 0;
    if (*f >= '0' && *f <= '9') width = *f++ - '0';
    switch (*f) {
      case 'Y': out = PutNumber(out, static_cast<unsigned>(GetYear()), width); break;
      case 'y': out = PutNumber(out, m_nYear % 100u, width); break;
      case 'M': out = PutNumber(out, m_nMonth, width); break;
      case 'D': out = PutNumber(out, m_nDay, width); break;
      case 'h': out = PutNumber(out, m_nHour, width); break;
      case 'm': out = PutNumber(out, m_nMin, width); break;
      case 's': out = PutNumber(out, m_nSec, width); break;
      case 'H': out = PutNumber(out, static_cast<unsigned>(Hour12(m_nHour)), width); break;
      case 'A': out = PutText(out, AmPm(m_nHour)); break;
      case 'N': out = PutText(out, MonthAbbrev(m_nMonth)); break;
      case 'Q': out = PutNumber(out, static_cast<unsigned>((m_nMonth - 1) / 3 + 1), width); break;
      default: *out++ = *f; break;  // "%%"
    }
  }
  *out = 0;
  text = buf;
}

void CNVXDateTime::GetStr(CString& text, int format) const {
  if (format < 0 || format > 30) return;
  CTxt t;
  GetTxt(t, format);
  text = static_cast<const char*>(t);
}

void CNVXDateTime::GetMonthTxt(int month, CTxt& text, int abbrev) {
  if (month < 1 || month > 12) {
    text.Format("?%d", month);
    return;
  }
  text = abbrev ? kMonthAbbrev[month - 1] : kMonthFull[month - 1];
}

void CNVXDateTime::GetWeekDayTxt(int day, CTxt& text, int abbrev, int mode) {
  day %= 7;
  if (day < 0) {
    text.Format("?%d", day);
    return;
  }
  if (mode == 1) day = (day + 1) % 7;
  text = abbrev ? kDayAbbrev[day] : kDayFull[day];
}

int CNVXDateTime::GetWeekDayVal(const char* name, int mode) {
  int found = -1;
  for (int i = 0; i < 7; ++i) {
    if (CompareText(kDayAbbrev[i], name, 2) == 0) found = i;
  }
  if (mode != 1 || found < 0) return found;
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

void CNVXDateTime::GetFileTimeStamp(CTxt& text) { NowInFormat(text, 10); }

void CNVXDateTime::GetCurrDateTimemSecCTxt(CTxt& text) {
  const platform::SysTime t = platform::LocalTime();
  text.Format("%02d%02d%02d|%02d:%02d:%02d.%03d", t.year % 100, t.month, t.day, t.hour, t.minute, t.second,
              t.millisecond);
}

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
    text.Format(d % 60 == 0 ? "%.0f Mins" : "%.2f Mins", static_cast<double>(fd * (1.0f / 60.0f)));
    return 1;
  }
  text.Format("%02" PRId64 " Secs", d);
  return 0;
}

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
