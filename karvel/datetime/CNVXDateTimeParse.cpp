// Reading dates and times from text: the general text setter with its
// keywords, time-only and date-only setters, dash-separated dates, dates in
// the machine's short-date order, and the free-form readers.
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>

#include "karvel/base/Fields.h"
#include "karvel/base/Log.h"
#include "karvel/base/TextHelpers.h"
#include "karvel/core/Calendar.h"
#include "karvel/datetime/CNVXDateTime.h"
#include "karvel/datetime/DateText.h"
#include "karvel/datetime/detail/PlainDateTimeText.h"
#include "karvel/datetime/detail/TextFields.h"
#include "karvel/datetime/detail/ValueDays.h"
#include "karvel/platform/Clock.h"
#include "karvel/platform/Locale.h"
#include "karvel/text/CTxt.h"

namespace karvel {

using detail::Field;
using detail::WorkText;

namespace {
enum class Keyword { kNone, kTodayEst, kNowEst, kToday, kNow };

Keyword KeywordOf(const std::string& s) {
  const char* t = s.c_str();
  if (CompareText(t, "TodayEST", 1) == 0 || CompareText(t, "LIVE", 1) == 0) return Keyword::kTodayEst;
  if (CompareText(t, "NowEST", 1) == 0) return Keyword::kNowEst;
  if (CompareText(t, "Today", 1) == 0) return Keyword::kToday;
  if (CompareText(t, "Now", 1) == 0) return Keyword::kNow;
  return Keyword::kNone;
}

// Process-wide short-date order: month/day/year until detected otherwise.
struct DateOrder {
  bool detected = false;
  int month = 1;
  int day = 2;
  int year = 3;
};
DateOrder g_order;

void DetectDateOrder() {
  if (g_order.detected) return;
  g_order.detected = true;
  std::string format;
  if (platform::ShortDateFormat(format) != 0) return;
  format = format.substr(0, 1000);
  for (char& c : format) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const int n = FieldCount(format.c_str(), '/');
  for (int i = 1; i <= n; ++i) {
    const std::string f = Field(format, '/', i);
    if (f.empty()) continue;
    if (f[0] == 'D') g_order.day = i;
    if (f[0] == 'M') g_order.month = i;
    if (f[0] == 'Y') g_order.year = i;
  }
  LogTrace("BT-AB", 2, "Detecetd DateFormat: %s (Day=%d, Month=%d, Year=%d)", format.c_str(), g_order.day,
           g_order.month, g_order.year);
}

// The month whose three-letter name and `field` agree over the shorter
// length, the latest in the year; 0 for none. An empty field matches none.
int MonthOfName(const std::string& field) {
  if (field.empty()) return 0;
  static constexpr const char* kNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  int found = 0;
  for (int i = 0; i < 12; ++i) {
    if (CompareText(field.c_str(), kNames[i], 0) == 0) found = i + 1;
  }
  return found;
}

template <class... Args>
std::string Printed(const char* fmt, Args... args) {
  char buf[64];
  std::snprintf(buf, sizeof buf, fmt, args...);
  return buf;
}

std::string Trimmed(std::string s) {
  detail::TrimInPlace(s);
  return s;
}

// The month of a field: a name, else its number when it starts with a digit.
int MonthOfField(const std::string& raw, bool& named) {
  const std::string f = Trimmed(raw);
  const int byName = MonthOfName(f);
  named = byName != 0;
  if (named) return byName;
  return (!f.empty() && std::isdigit(static_cast<unsigned char>(f[0]))) ? std::atoi(f.c_str()) : 0;
}

// The decimal number at the start of `s`, as atof reads it, but the same on
// every C library: "nan" and "inf" are read as such, hexadecimal is not.
double LeadingDouble(const std::string& s) {
  const char* p = s.c_str();
  while (std::isspace(static_cast<unsigned char>(*p))) ++p;
  if (*p == '+' && p[1] != '-') ++p;
  double v = 0;
  if (std::from_chars(p, s.c_str() + s.size(), v).ec != std::errc()) return 0;
  return v;
}

// HHMMSS that a value can hold as a time of day, up to 24:00:00.
bool IsTimeOfDay(int hhmmss) {
  const int hour = hhmmss / 10000, minute = hhmmss % 10000 / 100, second = hhmmss % 100;
  if (hour > 24 || minute > 59 || second > 59) return false;
  return hour < 24 || (minute == 0 && second == 0);
}

bool HasDayOfMonth(const CNVXDateTime& v) {
  return v.m_nMonth >= 1 && v.m_nMonth <= 12 && v.m_nDay >= 1 &&
         v.m_nDay <= CNVXDateTime::DayMonth(v.GetYear(), v.m_nMonth);
}
}  // namespace

int CNVXDateTime::SetDT(const char* text) {
  // The common shapes of a real date and time need none of the general
  // reader's field copies; it gives them the same value.
  if (detail::PlainDateTime plain; detail::ReadPlainDateTime(text, plain)) {
    detail::StoreDate(*this, plain.date);
    detail::StoreTime(*this, plain.time);
    return 0;
  }
  const std::string s = WorkText(text);
  if (s.empty()) {
    Reset();
    return 0;
  }
  switch (KeywordOf(s)) {
    case Keyword::kTodayEst:
      SetNowEST();
      SetTime(0, 0, 0);
      return 0;
    case Keyword::kNowEst: SetNowEST(); return 0;
    case Keyword::kToday:
      SetNow();
      SetTime(0, 0, 0);
      return 0;
    case Keyword::kNow: SetNow(); return 0;
    case Keyword::kNone: break;
  }
  const std::string first = Field(s, ' ', 1);
  // A zero read from digits ("00:15") is a number; only a text without one is refused.
  if (std::atoi(first.c_str()) == 0 && !std::isdigit(static_cast<unsigned char>(first.empty() ? 'x' : first[0])))
    return -3;
  int date = 0;
  std::string timeText = first;
  if (FieldCount(first.c_str(), ':') < 2) {
    date = ParseDateText(first.c_str());
    if (date < 0) return -1;
    timeText = Field(s, ' ', 2, 3);
  }
  const int time = detail::ParseTimeTextExtended(timeText.c_str());
  if (time < 0) return -2;
  if (!IsTimeOfDay(time)) {
    LogTrace("DateTime", 0, "Invalid Time: %d", time);
    return -2;
  }
  const CNVXDateTime before = *this;
  const int rc = SetDT(static_cast<std::uint32_t>(date), static_cast<std::uint32_t>(time));
  if (rc != 0 || HasDayOfMonth(*this)) return rc;
  LogTrace("DateTime", 0, "Invalid Date: %d", date);
  m_nYear = before.m_nYear;
  m_nMonth = before.m_nMonth;
  m_nDay = before.m_nDay;
  return -1;
}

int CNVXDateTime::SetTime(const char* text) {
  const std::string s = WorkText(text);
  if (s.empty()) return SetTime(0, 0, 0);
  int time = detail::ParseTimeTextExtended(s.c_str());
  const Keyword k = KeywordOf(s);
  if (k != Keyword::kNone) {
    CNVXDateTime now;
    if (k == Keyword::kToday || k == Keyword::kNow) {
      now.SetNow();
    } else {
      now.SetNowEST();
    }
    time = static_cast<int>(now.GetTime());
  }
  if (!IsTime(static_cast<std::uint32_t>(time))) {
    LogTrace("DateTime", 0, "Invalid Time: %d", time);
    return -2;
  }
  m_nHour = static_cast<std::uint8_t>(time / 10000);
  m_nMin = static_cast<std::uint8_t>(time % 10000 / 100);
  m_nSec = static_cast<std::uint8_t>(time % 100);
  if (s.size() >= 2 && s.compare(s.size() - 2, 2, "PM") == 0) {
    m_nHour = static_cast<std::uint8_t>(m_nHour + 12);
    if (m_nHour >= 24) m_nHour = static_cast<std::uint8_t>(m_nHour - 12);
  }
  return 0;
}

int CNVXDateTime::SetDate(const char* text) {
  const int date = ParseDateText(WorkText(text).c_str());
  if (date < 0) return -1;
  return SetDT(static_cast<std::uint32_t>(date), 0);
}

int CNVXDateTime::SetDTCheck(const char* text) {
  if (SetDT(text) != 0) return -1;
  return IsValid() ? 0 : -1;
}

int CNVXDateTime::SetDTDash(const char* text, int yearPos) {
  const std::string s = WorkText(text);
  int year = FieldInt(s.c_str(), '-', yearPos);
  if (year >= 1900) year -= 1900;  // a full year; smaller numbers count the years after 1900
  if (year < 0 || year > 255) return 0;
  m_nYear = static_cast<std::uint8_t>(year);
  m_nMonth = static_cast<std::uint8_t>(FieldInt(s.c_str(), '-', 2));
  m_nDay = static_cast<std::uint8_t>(FieldInt(s.c_str(), '-', yearPos == 1 ? 3 : 1));
  return IsValid();
}

int CNVXDateTime::SetDTConvLocalTxt(const char* text, CTxt& out) {
  DetectDateOrder();
  const std::string s = WorkText(text);
  const std::string date = Field(s, ' ', 1);
  const std::string rest = Field(s, ' ', 2, 99).substr(0, 99);
  out.Format("%d/%d/%d %s", FieldInt(date.c_str(), '/', g_order.month), FieldInt(date.c_str(), '/', g_order.day),
             FieldInt(date.c_str(), '/', g_order.year), rest.c_str());
  return out.GetLength();
}

int CNVXDateTime::SetDTConvLocal(const char* text) {
  CTxt converted;
  SetDTConvLocalTxt(text, converted);
  return SetDT(static_cast<const char*>(converted));
}

void CNVXDateTime::ResetDateOrderDetection() { g_order = DateOrder(); }

int CNVXDateTime::GetDateAlpha(const char* text, int yearField, int monthField, int dayField, char sep) {
  std::string s = WorkText(text);
  const long leading = std::atol(s.c_str());
  if (leading > 0 && IsDate(static_cast<std::uint32_t>(leading))) return static_cast<int>(leading);
  bool named = false;
  if (FieldCount(s.c_str(), '-') >= 3 && monthField == 2) {
    const int day = std::atoi(Field(s, '-', 1).c_str());
    const int month = MonthOfField(Field(s, '-', 2), named);
    const int year = calendar::FullYear(std::atoi(Field(s, '-', 3).c_str()));
    s = Printed("%d/%d/%d", year, month, day);
    yearField = 1;
    monthField = 2;
    dayField = 3;
    sep = '/';
  } else if (yearField == -1) {
    const std::string word = Trimmed(Field(s, ' ', 1));
    if (word.empty()) return 1;
    const int month = MonthOfName(word);
    if (month == 0) return 2;
    s = Printed("/%d/%d", month, std::atoi(Field(s, ' ', 2).c_str()));
    yearField = 1;
  }
  const std::string yearText = Trimmed(Field(s, sep, yearField));
  const int year = yearText.empty() ? platform::LocalTime().year : calendar::FullYear(std::atoi(yearText.c_str()));
  if (year < 1900 || year > 2999) return 1;
  const int month = MonthOfField(Field(s, sep, monthField), named);
  if (!named && (month < 1 || month > 12)) return 2;
  const int day = std::atoi(Field(s, sep, dayField).c_str());
  if (day < 1 || day > DayMonth(year, month)) return 3;
  return year * 10000 + month * 100 + day;
}

int CNVXDateTime::GetTimeAlpha(const char* text) {
  const std::string s = WorkText(text);
  if (FieldCount(s.c_str(), ':') < 2) {
    const double v = LeadingDouble(s);
    const double whole = std::trunc(v);
    if (v == whole) return detail::ParseTimeTextExtended(s.c_str());
    // Decimal hours, to the nearest second; NaN and hours no day has fail.
    if (!(v > 0.0 && v < 24.0)) return -1;
    std::int64_t hours = static_cast<std::int64_t>(whole);
    std::int64_t secs = std::llround((v - whole) * 3600.0);
    if (secs >= 3600) {
      ++hours;
      secs -= 3600;
    }
    if (hours > 23) return -1;
    return static_cast<int>(hours * 10000 + secs / 60 * 100 + secs % 60);
  }
  const int hour = FieldInt(s.c_str(), ':', 1), minute = FieldInt(s.c_str(), ':', 2),
            second = FieldInt(s.c_str(), ':', 3);
  if (hour < 0 || hour > 23) return -1;
  if (minute < 0 || minute > 59) return -2;
  if (second < 0 || second > 59) return -3;
  return hour * 10000 + minute * 100 + second;
}

}  // namespace karvel
