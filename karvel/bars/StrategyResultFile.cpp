/*
 * Turns a HarnessResult into tab-separated text and back, and writes its trades and equity as
 * comma-separated tables. HarnessResultText and ReadHarnessResult must change together, since both
 * spell out the field order, the field counts and the closing line. The summary isn't written: the
 * reader makes it when it meets the end line. The two tables have no reader here and round their
 * numbers, so they can't replace the result text.
 */
#include "karvel/bars/StrategyResultFile.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <vector>

#include "karvel/bars/detail/BarText.h"

namespace karvel {

namespace {

using detail::AppendDateTime;
using detail::AppendNumber;

constexpr std::string_view kFirstLine = "result\t1";

// Succeeds only when the number fills the whole field: "12x" stops before the x and an empty field
// has no digits, so both give false.
template <typename Number>
bool ReadNumber(std::string_view s, Number& v) {
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  return ec == std::errc() && end == s.data() + s.size();
}

// Takes exactly 14 characters: 20240131093000 splits into date 20240131 and time 93000, and the
// date into 2024, 1 and 31.
bool ReadTime(std::string_view s, CNVXDateTime& t) {
  long long v = 0;
  if (s.size() != 14 || !ReadNumber(s, v)) return false;
  t = CNVXDateTime();
  const auto date = static_cast<std::uint32_t>(v / 1000000), time = static_cast<std::uint32_t>(v % 1000000);
  if (!detail::StoreDate(static_cast<int>(date / 10000), static_cast<int>(date / 100 % 100),
                         static_cast<int>(date % 100), t))
    return false;
  t.SetTimeHMS(static_cast<int>(time));
  return t.IsValid() != 0;
}

}  // namespace

std::string HarnessResultText(const HarnessResult& result) {
  std::string text(kFirstLine);
  text += "\nstatus";
  AppendNumber(text, '\t', result.status);
  text += '\t';
  // One field on one line: control characters become blanks, quotes
  // apostrophes, and blanks at the ends go.
  std::string message = result.message;
  // The cast spares UTF-8 bytes from 0x80 up, which are negative in a signed char and would test
  // as below 0x20. A tab or line feed left in would add a field or split the status line.
  std::ranges::replace_if(
      message, [](char c) { return static_cast<unsigned char>(c) < 0x20; }, ' ');
  // SplitFields would take a leading double quote as the start of a quoted field and strip it.
  std::ranges::replace(message, '"', '\'');
  text += detail::TrimBlanks(message);
  text += '\n';
  for (const HarnessTrade& t : result.trades) {
    text += "trade";
    AppendNumber(text, '\t', t.entryTime.GetDT());
    AppendNumber(text, '\t', t.exitTime.GetDT());
    for (const double v : {t.entryPrice, t.exitPrice, t.size, t.result}) AppendNumber(text, '\t', v);
    text += '\n';
  }
  for (const HarnessPoint& p : result.equity) {
    text += "point";
    AppendNumber(text, '\t', p.time.GetDT());
    AppendNumber(text, '\t', p.equity);
    AppendNumber(text, '\t', p.position);
    text += '\n';
  }
  text += "end\n";
  return text;
}

int ReadHarnessResult(std::string_view text, HarnessResult& result, std::string& error) {
  result = HarnessResult();
  std::vector<std::string_view> f;
  std::string_view line;
  std::size_t pos = 0, number = 0;
  const auto fail = [&](const char* why) {
    error = "result line " + std::to_string(number) + ": " + why;
    return -1;
  };
  while (detail::NextLine(text, pos, line)) {
    ++number;
    if (number == 1) {
      if (line != kFirstLine) return fail("not a result file");
      continue;
    }
    detail::SplitFields(line, '\t', f);
    // SplitFields stores at least one field even for an empty line, so f[0] exists. Text after the
    // end line isn't looked at.
    if (f[0] == "end") {
      result.summary = Summarize(result.trades, result.equity);
      return 0;
    }
    // A known word with the wrong number of fields falls through to "unknown line", so the indexes
    // below stay in range.
    if (f[0] == "status" && f.size() == 3) {
      if (!ReadNumber(f[1], result.status)) return fail("status not a number");
      result.message = std::string(f[2]);
    } else if (f[0] == "trade" && f.size() == 7) {
      HarnessTrade t;
      if (!ReadTime(f[1], t.entryTime) || !ReadTime(f[2], t.exitTime) || !ReadNumber(f[3], t.entryPrice) ||
          !ReadNumber(f[4], t.exitPrice) || !ReadNumber(f[5], t.size) || !ReadNumber(f[6], t.result))
        return fail("trade not read");
      result.trades.push_back(t);
    } else if (f[0] == "point" && f.size() == 4) {
      HarnessPoint p;
      if (!ReadTime(f[1], p.time) || !ReadNumber(f[2], p.equity) || !ReadNumber(f[3], p.position))
        return fail("point not read");
      result.equity.push_back(p);
    } else {
      return fail("unknown line");
    }
  }
  if (number == 0) return fail("empty");
  error = "result file ends before its last line";
  return -1;
}

namespace {
// Ten significant digits: the trades and equity files are read by people.
void AppendReadable(std::string& out, double v) {
  char buffer[40];
  // The comma comes with the number, so callers add their own only before a time. 1234.56789012
  // becomes ",1234.56789", as %g drops trailing zeros.
  std::snprintf(buffer, sizeof buffer, ",%.10g", v);
  out += buffer;
}
}  // namespace

std::string TradesFileText(const HarnessResult& result) {
  std::string text = "EntryTime,EntryPrice,ExitTime,ExitPrice,Size,Result\n";
  for (const HarnessTrade& t : result.trades) {
    AppendDateTime(text, t.entryTime, ' ');
    AppendReadable(text, t.entryPrice);
    text += ',';
    AppendDateTime(text, t.exitTime, ' ');
    for (const double v : {t.exitPrice, t.size, t.result}) AppendReadable(text, v);
    text += '\n';
  }
  return text;
}

std::string EquityFileText(const HarnessResult& result) {
  std::string text = "Date,Equity,Position\n";
  for (const HarnessPoint& p : result.equity) {
    AppendDateTime(text, p.time, ' ');
    AppendReadable(text, p.equity);
    AppendReadable(text, p.position);
    text += '\n';
  }
  return text;
}

}  // namespace karvel
