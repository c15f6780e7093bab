// Field extraction and small text and number helpers of the date-time
// sources, with the field rules the rest of the library uses. Internal:
// included by datetime/*.cpp only, never installed.
#pragma once

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "datetime/detail/DayNumber.h"
#include "platform/Clock.h"

namespace karvel::dtdetail {

inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Removes blanks and tabs at both ends; returns the new length.
inline int TrimBlanks(std::string& s) {
  std::size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  s = s.substr(b, e - b);
  return static_cast<int>(s.size());
}

// Copies at most 1000 characters of `text` (null: "") and trims it.
inline std::string WorkText(const char* text) {
  std::string s = text ? std::string(text).substr(0, 1000) : std::string();
  TrimBlanks(s);
  return s;
}

// 3 either null; else letters compared upper-cased until one text ends (a
// difference: 1). Then mode 1: 0 when both ended, else 2; mode 2: 2 when `a`
// still has letters, else 0; other modes 0.
inline int CompareText(const char* a, const char* b, int mode) {
  if (!a || !b) return 3;
  while (*a && *b) {
    if (std::toupper(static_cast<unsigned char>(*a)) != std::toupper(static_cast<unsigned char>(*b))) return 1;
    ++a;
    ++b;
  }
  if (mode == 1) return (*a || *b) ? 2 : 0;
  if (mode == 2) return *a ? 2 : 0;
  return 0;
}

// Index of the first case-insensitive occurrence of `part`, or -1.
inline int FindNoCase(const std::string& text, const char* part) {
  const std::size_t n = std::strlen(part);
  if (n > text.size()) return -1;
  for (std::size_t i = 0; i + n <= text.size(); ++i) {
    if (CompareText(text.c_str() + i, part, 2) == 0) return static_cast<int>(i);
  }
  return -1;
}

// Number of fields: leading blanks skipped; for a separator other than the
// blank, trailing blanks do not count; a run of blanks separates once.
inline int FieldCount(const char* text, char sep) {
  if (!text) return 0;
  std::string s(text);
  std::size_t b = 0;
  while (b < s.size() && s[b] == ' ') ++b;
  std::size_t e = s.size();
  if (sep != ' ') {
    while (e > b && s[e - 1] == ' ') --e;
  }
  if (b >= e) return 0;
  int n = 0;
  for (std::size_t i = b; i < e; ++i) {
    if (s[i] == sep && !(sep == ' ' && i + 1 < e && s[i + 1] == ' ')) ++n;
  }
  if (s[e - 1] != sep) ++n;
  return n;
}

// Fields `first` to `last` (0: `first`) of `text`: from 1 at the start, a
// negative number from the end, 99 the last field and -99 the first. The
// copied length; 0 when `first` lies beyond the fields; -1 for a reversed range.
inline int FieldRange(const char* text, char sep, int first, int last, std::string& out) {
  out.clear();
  if (!text) return 0;
  if (last == 0) last = first;
  if (first != 0 && last < first) return -1;
  const int n = FieldCount(text, sep);
  if (n < 99) {
    if (first == 99) first = n;
    if (first == -99) first = -n;
    if (last == 99) last = n;
    if (last == -99) last = -n;
  }
  if (std::abs(first) > n) return 0;
  if (last > n) last = n;
  if (last < -n) last = -n;
  if (first < 0) first = n + first + 1;
  if (last < 0) last = n + last + 1;
  if (first < 1 || last < first) return 0;
  const char* p = text;
  if (sep == ' ') {
    while (*p == ' ') ++p;
  }
  std::vector<std::size_t> starts{0};
  const std::size_t len = std::strlen(p);
  for (std::size_t i = 0; i < len && starts.size() < 9999; ++i) {
    if (p[i] == sep && !(sep == ' ' && p[i + 1] == ' ')) starts.push_back(i + 1);
  }
  starts.push_back(len);
  const auto at = [&](int field) {
    return static_cast<std::size_t>(field) - 1 < starts.size() ? starts[field - 1] : len;
  };
  const std::size_t from = at(first);
  const std::size_t to = std::max(from, at(last + 1));
  out.assign(p + from, std::min<std::size_t>(to - from, 999));
  if (!out.empty() && out.back() == sep) out.pop_back();
  return static_cast<int>(out.size());
}

inline std::string Field(const std::string& text, char sep, int first, int last = 0) {
  std::string out;
  FieldRange(text.c_str(), sep, first, last, out);
  return out;
}

// atoi of field `n`, 0 when it is empty or missing.
inline int FieldInt(const std::string& text, char sep, int n) { return std::atoi(Field(text, sep, n).c_str()); }

// x rounded to a whole number, fractions of .49 and more away from zero.
inline std::int64_t RoundWhole(double x) {
  return static_cast<std::int64_t>(x > 0 ? x + 0.51 : x - 0.51);
}

// Two-digit years: below 70 are 2000 onward, then below 100 are 1900 onward.
inline int FullYear(int year) {
  if (year < 70) year += 2000;
  if (year < 100) year += 1900;
  return year;
}

inline bool AllDigits(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// YYYYMMDD of a date text, or -1 (year), -2 (month), -3 (day).
inline int ParseDateText(const char* text) {
  const std::string s = text ? text : "";
  const long packed = std::atol(s.c_str());
  if (packed >= 18000000 && packed <= 29991231) return static_cast<int>(packed);
  int year = 0, month = 0, day = 0;
  if (s.find('/') == std::string::npos) {
    if (FieldCount(s.c_str(), '-') == 3) {
      year = FullYear(FieldInt(s, '-', 1));
      month = FieldInt(s, '-', 2);
      day = FieldInt(s, '-', 3);
    } else {
      if (s.empty() || !std::isdigit(static_cast<unsigned char>(s[0]))) return -1;
      year = FullYear(static_cast<int>(packed / 10000));
      if (year < 1900 || year > 2999) return -1;
      return year * 10000 + static_cast<int>(packed % 10000);
    }
  } else {
    month = FieldInt(s, '/', 1);
    day = FieldInt(s, '/', 2);
    year = FieldCount(s.c_str(), '/') >= 3 ? FullYear(FieldInt(s, '/', 3)) : platform::LocalTime().year;
  }
  if (year < 1900 || year > 2999) return -1;
  if (month < 1 || month > 12) return -2;
  if (day < 1 || day > MonthLength(year, month)) return -3;
  return year * 10000 + month * 100 + day;
}

// HHMMSS of a time text, or -1 (hour), -2 (minute), -3 (second). Digits
// alone: below 24 hours, below 2400 HHMM, else HHMMSS; digits with a leading
// zero are read by their count ("0015" is 00:15). With ':', "PM" adds 12 to
// an hour below 12 and "AM" makes hour 12 midnight.
inline int ParseTimeText(const char* text) {
  std::string s = text ? text : "";
  if (FieldCount(s.c_str(), ':') < 2) {
    const long v = std::atol(s.c_str());
    std::string digits = s;
    TrimBlanks(digits);
    if (AllDigits(digits) && digits.size() >= 3 && digits[0] == '0') {
      return static_cast<int>(digits.size() <= 4 ? v * 100 : v);
    }
    if (v < 24) return static_cast<int>(v * 10000);
    if (v >= 2400) return static_cast<int>(v);
    return static_cast<int>(v * 100);
  }
  int hour = FieldInt(s, ':', 1);
  const int minute = FieldInt(s, ':', 2);
  const int second = FieldInt(s, ':', 3);
  if (hour < 0 || hour > 23) return -1;
  if (minute < 0 || minute > 59) return -2;
  if (second < 0 || second > 59) return -3;
  if (FindNoCase(s, "PM") >= 0 && hour < 12) hour += 12;
  if (FindNoCase(s, "AM") >= 0 && hour == 12) hour = 0;
  return hour * 10000 + minute * 100 + second;
}

// Seconds since 1970 of a local broken-down time, by the zone rules in force
// then (the local-time conversion with daylight saving left to the system).
inline std::int64_t LocalToEpoch(const platform::SysTime& local) {
  const std::int64_t civil = platform::CivilToSeconds(local);
  const auto offsetAt = [](std::int64_t t) { return platform::CivilToSeconds(platform::ToLocal(t)) - t; };
  std::int64_t t = civil - offsetAt(civil);
  t = civil - offsetAt(t);
  return t;
}

}  // namespace karvel::dtdetail
