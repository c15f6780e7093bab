// The pieces of a bar file's line: fields, numbers, dates and times.
// Internal: included by bars/*.cpp only, never installed.
#pragma once

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "karvel/bars/BarFile.h"
#include "karvel/core/Calendar.h"
#include "karvel/datetime/CNVXDateTime.h"

namespace karvel::detail {

// The bytes after a UTF-8 byte-order mark.
inline std::string_view SkipByteOrderMark(std::string_view text) {
  return text.starts_with("\xEF\xBB\xBF") ? text.substr(3) : text;
}

// The next line of `text` from `pos` without its CR LF or LF; `pos` moves past
// the line end. False at the end of the text.
inline bool NextLine(std::string_view text, std::size_t& pos, std::string_view& line) {
  if (pos >= text.size()) return false;
  const std::size_t end = text.find('\n', pos);
  const std::size_t stop = end == std::string_view::npos ? text.size() : end;
  line = text.substr(pos, stop - pos);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  pos = stop + 1;
  return true;
}

inline std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Splits `line` at `sep` into `fields` (replaced), blanks around a field
// trimmed; a field in double quotes runs to its closing quote (a doubled
// quote inside it stays as it is) and is given without them. Returns 0, or
// the number (from 1) of a field whose quote is not closed: the last one.
inline int SplitFields(std::string_view line, char sep, std::vector<std::string_view>& fields) {
  fields.clear();
  std::size_t pos = 0;
  while (true) {
    std::size_t start = pos;
    while (start < line.size() && line[start] == ' ' && sep != ' ') ++start;
    std::size_t end = 0;
    std::string_view field;
    if (start < line.size() && line[start] == '"') {
      std::size_t close = start + 1;
      while (close < line.size()) {
        if (line[close] == '"') {
          if (close + 1 < line.size() && line[close + 1] == '"') {
            close += 2;
            continue;
          }
          break;
        }
        ++close;
      }
      if (close >= line.size()) {
        fields.push_back(line.substr(start + 1));
        return static_cast<int>(fields.size());
      }
      field = line.substr(start + 1, close - start - 1);
      end = line.find(sep, close);
    } else {
      end = line.find(sep, start);
      field = TrimBlanks(line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    }
    fields.push_back(field);
    if (end == std::string_view::npos) return 0;
    pos = end + 1;
  }
}

// A finite number in `s` with `decimal` as its decimal mark (and no
// thousands marks); nothing for anything else (infinities and NaN too).
inline std::optional<float> ParseNumber(std::string_view s, char decimal) {
  if (s.empty()) return std::nullopt;
  char buffer[64];
  if (decimal != '.') {
    if (s.size() >= sizeof buffer) return std::nullopt;
    for (std::size_t i = 0; i < s.size(); ++i) {
      const char c = s[i];
      if (c == '.') return std::nullopt;
      buffer[i] = c == decimal ? '.' : c;
    }
    s = std::string_view(buffer, s.size());
  }
  if (s.front() == '+') s.remove_prefix(1);
  float value = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::general);
  if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The value of the `n` digits at the start of `s`; -1 when they are not all digits.
inline int Digits(std::string_view s, std::size_t n) {
  if (s.size() < n) return -1;
  int v = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (!IsDigit(s[i])) return -1;
    v = v * 10 + (s[i] - '0');
  }
  return v;
}

// Digits up to a non-digit (1 to `most` of them) taken from the front of `s`; -1 when none or more.
inline int TakeNumber(std::string_view& s, std::size_t most) {
  std::size_t n = 0;
  while (n < s.size() && n <= most && IsDigit(s[n])) ++n;
  if (n == 0 || n > most) return -1;
  const int v = Digits(s, n);
  s.remove_prefix(n);
  return v;
}

inline bool TakeChar(std::string_view& s, char c) {
  if (s.empty() || s.front() != c) return false;
  s.remove_prefix(1);
  return true;
}

// Seconds since 1970-01-01 00:00:00 of a date-time (no zone).
inline long long SecondsOf(const CNVXDateTime& t) {
  const long long days = calendar::DaysFromCivil(t.GetYear(), t.m_nMonth, t.m_nDay);
  return days * 86400 + t.m_nHour * 3600LL + t.m_nMin * 60LL + t.m_nSec;
}

// The date-time of SecondsOf's `seconds` (a day of 1900 to 2155).
inline CNVXDateTime FromSeconds(long long seconds) {
  const long long days = calendar::FloorDiv(seconds, 86400);
  const long long rest = seconds - days * 86400;
  const calendar::CivilDate d = calendar::CivilFromDays(days);
  CNVXDateTime t;
  t.m_nYear = static_cast<std::uint8_t>(d.year - 1900);
  t.m_nMonth = static_cast<std::uint8_t>(d.month);
  t.m_nDay = static_cast<std::uint8_t>(d.day);
  t.m_nHour = static_cast<std::uint8_t>(rest / 3600);
  t.m_nMin = static_cast<std::uint8_t>(rest / 60 % 60);
  t.m_nSec = static_cast<std::uint8_t>(rest % 60);
  return t;
}

// "YYYY-MM-DD" `between` "HH:MM:SS" appended to `out`.
inline void AppendDateTime(std::string& out, const CNVXDateTime& t, char between) {
  char buffer[32];
  const int n =
      std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d%c%02d:%02d:%02d", t.GetYear() % 10000, t.m_nMonth % 100,
                    t.m_nDay % 100, between, t.m_nHour % 100, t.m_nMin % 100, t.m_nSec % 100);
  out.append(buffer, static_cast<std::size_t>(std::max(n, 0)));
}

// `sep` and the shortest text that reads back as `v`, appended to `out`.
template <typename Number>
void AppendNumber(std::string& out, char sep, Number v) {
  char buffer[40];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
  out += sep;
  out.append(buffer, ec == std::errc() ? end : buffer);
}

// Sets the date of `dt`: false (unchanged) unless it is a real day of 1900 to 2155.
inline bool StoreDate(int year, int month, int day, CNVXDateTime& dt) {
  if (year < 1900 || year > 2155 || day < 1 || day > calendar::DaysInMonth(year, month)) return false;
  dt.m_nYear = static_cast<std::uint8_t>(year - 1900);
  dt.m_nMonth = static_cast<std::uint8_t>(month);
  dt.m_nDay = static_cast<std::uint8_t>(day);
  return true;
}

// Reads a date of `form` from the front of `s` (which moves past it).
inline bool TakeDate(std::string_view& s, BarDateForm form, CNVXDateTime& dt) {
  int y = -1, m = -1, d = -1;
  switch (form) {
    case BarDateForm::Compact:
      y = Digits(s, 4), m = Digits(s.substr(std::min<std::size_t>(4, s.size())), 2),
      d = Digits(s.substr(std::min<std::size_t>(6, s.size())), 2);
      if (d >= 0) s.remove_prefix(8);
      break;
    case BarDateForm::Dash:
    case BarDateForm::DotYMD: {
      const char sep = form == BarDateForm::Dash ? '-' : '.';
      y = Digits(s, 4);
      if (y < 0) return false;
      s.remove_prefix(4);
      if (!TakeChar(s, sep) || (m = TakeNumber(s, 2)) < 0 || !TakeChar(s, sep)) return false;
      d = TakeNumber(s, 2);
      break;
    }
    case BarDateForm::DotDMY:
    case BarDateForm::SlashMDY: {
      const char sep = form == BarDateForm::DotDMY ? '.' : '/';
      const int a = TakeNumber(s, 2);
      if (a < 0 || !TakeChar(s, sep)) return false;
      const int b = TakeNumber(s, 2);
      if (b < 0 || !TakeChar(s, sep)) return false;
      y = Digits(s, 4);
      if (y < 0) return false;
      s.remove_prefix(4);
      (form == BarDateForm::DotDMY ? d : m) = a;
      (form == BarDateForm::DotDMY ? m : d) = b;
      break;
    }
  }
  return StoreDate(y, m, d, dt);
}

// Reads a time HH:MM, HH:MM:SS, HHMM or HHMMSS, all of `s`, into `dt`.
inline bool ReadTime(std::string_view s, CNVXDateTime& dt) {
  int h = -1, m = -1, sec = 0;
  if (s.find(':') != std::string_view::npos) {
    if ((h = TakeNumber(s, 2)) < 0 || !TakeChar(s, ':') || (m = Digits(s, 2)) < 0) return false;
    s.remove_prefix(2);
    if (TakeChar(s, ':')) {
      if ((sec = Digits(s, 2)) < 0) return false;
      s.remove_prefix(2);
      // Fractions of a second are dropped: the value holds whole seconds.
      if (TakeChar(s, '.')) {
        while (!s.empty() && IsDigit(s.front())) s.remove_prefix(1);
      }
    }
    if (!s.empty()) return false;
  } else if (s.size() == 4 || s.size() == 6 || s.size() == 3 || s.size() == 5) {
    // HMM and HMMSS too: a time written as a number loses its leading zero.
    const std::size_t hn = s.size() % 2 == 0 ? 2 : 1;
    h = Digits(s, hn), m = Digits(s.substr(hn), 2);
    if (s.size() > hn + 2) sec = Digits(s.substr(hn + 2), 2);
  } else {
    return false;
  }
  if (h < 0 || h > 23 || m < 0 || m > 59 || sec < 0 || sec > 59) return false;
  dt.m_nHour = static_cast<std::uint8_t>(h);
  dt.m_nMin = static_cast<std::uint8_t>(m);
  dt.m_nSec = static_cast<std::uint8_t>(sec);
  return true;
}

// A date of `form` that is all of `s`.
inline bool ReadDate(std::string_view s, BarDateForm form, CNVXDateTime& dt) {
  return TakeDate(s, form, dt) && s.empty();
}

// A date, then a blank or 'T' and a time (or nothing: midnight).
inline bool ReadDateTime(std::string_view s, BarDateForm form, CNVXDateTime& dt) {
  if (!TakeDate(s, form, dt)) return false;
  dt.m_nHour = dt.m_nMin = dt.m_nSec = 0;
  if (s.empty()) return true;
  if (s.front() != ' ' && s.front() != 'T') return false;
  return ReadTime(TrimBlanks(s.substr(1)), dt);
}

// The form of the date at the start of `s`; nothing when it is none of them.
inline std::optional<BarDateForm> DateFormOf(std::string_view s) {
  for (BarDateForm form :
       {BarDateForm::Dash, BarDateForm::DotYMD, BarDateForm::DotDMY, BarDateForm::SlashMDY, BarDateForm::Compact}) {
    std::string_view rest = s;
    CNVXDateTime dt;
    if (TakeDate(rest, form, dt) && (rest.empty() || rest.front() == ' ' || rest.front() == 'T')) return form;
  }
  return std::nullopt;
}

}  // namespace karvel::detail
