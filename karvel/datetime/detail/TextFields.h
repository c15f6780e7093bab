// The date-time sources' view of the shared field and text helpers, on
// std::string, and the two time-text rules the date-time setters add.
// Internal: included by datetime/*.cpp only, never installed.
#pragma once

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "karvel/base/Fields.h"
#include "karvel/base/TextHelpers.h"
#include "karvel/datetime/DateText.h"
#include "karvel/platform/Clock.h"

namespace karvel::detail {

// TrimBlanks (base/TextHelpers.h) on a std::string: removes blanks and tabs
// at both ends.
inline void TrimInPlace(std::string& s) {
  s.push_back('\0');
  s.resize(static_cast<std::size_t>(karvel::TrimBlanks(s.data())));
}

// Copies at most 1000 characters of `text` (null: "") and trims it.
inline std::string WorkText(const char* text) {
  std::string s = text ? std::string(text).substr(0, 1000) : std::string();
  TrimInPlace(s);
  return s;
}

// Fields `first` to `last` (0: `first`) of `text`, as strfld gives them.
inline std::string Field(const std::string& text, char sep, int first, int last = 0) {
  char out[1001];
  if (strfld(text.c_str(), sep, first, last, out, sizeof out) <= 0) return {};
  return out;
}

// ParseTimeText (sys/DateText.h) extended by two readings: digits with a
// leading zero are read by their count ("0015" is 00:15, "001530" 00:15:30),
// and with ':' an "AM" makes hour 12 midnight ("12:15 AM" is 00:15).
inline int ParseTimeTextExtended(const char* text) {
  std::string s = text ? text : "";
  TrimInPlace(s);
  if (FieldCount(s.c_str(), ':') < 2) {
    const bool digits = !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (digits && s.size() >= 3 && s.size() <= 6 && s[0] == '0') {
      const int v = std::atoi(s.c_str());
      return s.size() <= 4 ? v * 100 : v;
    }
    return karvel::ParseTimeText(s.c_str());
  }
  const int t = karvel::ParseTimeText(s.c_str());
  if (t >= 120000 && t < 130000 && FindNoCase(s.c_str(), "AM") >= 0) return t - 120000;
  return t;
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

}  // namespace karvel::detail
