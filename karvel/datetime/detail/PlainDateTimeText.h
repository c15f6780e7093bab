// The common shapes of a date-time text read in one pass: "M/D/Y" (one or
// two digits for month and day, one to four for the year) or "YYYYMMDD",
// optionally followed by one blank and "H:M" or "H:M:S" (one or two digits
// each), with blanks and tabs around. The shape is told apart by where the
// first separator falls, so no form is tried and refused in turn.
// Internal: included by datetime/*.cpp only, never installed.
#pragma once

#include <cstdint>

#include "karvel/datetime/CNVXDateTime.h"

namespace karvel::detail {

struct PlainDateTime {
  std::uint32_t date = 0;  // YYYYMMDD
  std::uint32_t time = 0;  // HHMMSS
};

namespace plain {
constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// One to `most` digits at `p`, advancing it; -1 when there is none or more.
inline int Number(const char*& p, int most) {
  if (!IsDigit(*p)) return -1;
  int v = 0;
  for (int n = 0; IsDigit(*p); ++n, ++p) {
    if (n == most) return -1;
    v = v * 10 + (*p - '0');
  }
  return v;
}

// Two-digit years: below 70 are 2000 onward, then below 100 are 1900 onward.
constexpr int ExpandYear(int year) {
  if (year < 70) year += 2000;
  if (year < 100) year += 1900;
  return year;
}
}  // namespace plain

// True, with the date and the time, when `text` has one of the shapes above
// and names a real day from 1900 to 2155 and a time of day before 24:00;
// false for anything else (which the general reader then takes). Only the
// first 1000 characters of a text are ever read, as the general reader does.
inline bool ReadPlainDateTime(const char* text, PlainDateTime& out) {
  using plain::IsBlank;
  using plain::Number;
  if (!text) return false;
  const char* p = text;
  while (IsBlank(*p)) ++p;
  int year = 0, month = 0, day = 0;
  const char* start = p;
  const int first = Number(p, 8);
  if (first < 0) return false;
  if (*p == '/' && p - start <= 2) {
    month = first;
    ++p;
    day = Number(p, 2);
    if (day < 0 || *p++ != '/') return false;
    year = Number(p, 4);
    if (year < 0) return false;
    year = plain::ExpandYear(year);
  } else if (p - start == 8) {
    year = first / 10000;
    month = first / 100 % 100;
    day = first % 100;
  } else {
    return false;
  }
  int hour = 0, minute = 0, second = 0;
  if (*p == ' ' && plain::IsDigit(p[1])) {
    ++p;
    hour = Number(p, 2);
    if (hour < 0 || *p++ != ':') return false;
    minute = Number(p, 2);
    if (minute < 0) return false;
    if (*p == ':') {
      ++p;
      second = Number(p, 2);
      if (second < 0) return false;
    }
  }
  if (p - text > 1000) return false;
  while (IsBlank(*p)) ++p;
  if (*p != 0) return false;
  if (year < 1900 || year > 2155 || month < 1 || month > 12 || day < 1 || day > CNVXDateTime::DayMonth(year, month))
    return false;
  if (hour > 23 || minute > 59 || second > 59) return false;
  out.date = static_cast<std::uint32_t>(year * 10000 + month * 100 + day);
  out.time = static_cast<std::uint32_t>(hour * 10000 + minute * 100 + second);
  return true;
}

}  // namespace karvel::detail
