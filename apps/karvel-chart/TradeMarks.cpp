/*
 * Turns the text of a trades file into segments and triangles on a chart pane. The text is cut
 * into lines and each line into six fields, and a trade is kept only once its times and numbers
 * have passed their checks. The whole file is parsed before anything is drawn, so a bad line
 * leaves the pane untouched. Times become integers with the year in the highest digits, so plain
 * comparison orders them and a binary search finds their bars.
 */
#include "apps/karvel-chart/TradeMarks.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "karvel/base/TextHelpers.h"
#include "karvel/datetime/DateText.h"
#include "karvel/text/CTxt.h"

namespace karvel {

namespace {

constexpr std::string_view kHeader = "EntryTime,EntryPrice,ExitTime,ExitPrice,Size,Result";

// "YYYY-MM-DD HH:MM:SS" as YYYYMMDDHHMMSS; -1 when it is not a real time.
std::int64_t ParseTime(std::string_view text) {
  // A 'd' stands for one digit; any other character must match exactly. The 14 digits collected
  // fit easily in 64 bits.
  constexpr std::string_view kForm = "dddd-dd-dd dd:dd:dd";
  if (text.size() != kForm.size()) return -1;
  std::int64_t value = 0;
  for (std::size_t k = 0; k < kForm.size(); ++k) {
    const char c = text[k];
    if (kForm[k] != 'd') {
      if (c != kForm[k]) return -1;
      continue;
    }
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  // Drops `digits` digits from the right, then keeps the last `width`: for 20240315093000, part(8,
  // 2) cuts to 202403 and gives month 3.
  const auto part = [value](int digits, int width) {
    std::int64_t v = value;
    for (int k = 0; k < digits; ++k) v /= 10;
    std::int64_t m = 1;
    for (int k = 0; k < width; ++k) m *= 10;
    return static_cast<int>(v % m);
  };
  const int year = part(10, 4);
  const int month = part(8, 2);
  const int day = part(6, 2);
  // Years the date-time value holds.
  if (year < 1900 || year > 2155 || day < 1 || day > DaysInMonth(year, month)) return -1;
  if (part(4, 2) > 23 || part(2, 2) > 59 || part(0, 2) > 59) return -1;
  return value;
}

bool ParseNumber(std::string_view text, double& out) {
  if (text.empty() || text.size() > 64) return false;
  // strtod needs a terminated string, which a view into the line is not. Requiring `end` at the
  // copy's end refuses "12x", and isfinite refuses "nan" and "1e999".
  const std::string copy(text);
  char* end = nullptr;
  out = std::strtod(copy.c_str(), &end);
  return end == copy.c_str() + copy.size() && std::isfinite(out);
}

// The trade of one line: "" or what is wrong.
std::string ParseTrade(std::string_view line, ChartTrade& t) {
  std::string_view fields[6];
  std::size_t count = 0;
  for (std::size_t start = 0;;) {
    const std::size_t comma = line.find(',', start);
    // Tested before the store, so a seventh field cannot be written past the array. A trailing
    // comma counts as one more, empty field.
    if (count == 6) return "more than 6 fields";
    fields[count++] = line.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  if (count < 6) return "6 fields expected, " + std::to_string(count) + " found";
  t.entryTime = ParseTime(fields[0]);
  if (t.entryTime < 0) return "the entry time is no time YYYY-MM-DD HH:MM:SS";
  t.exitTime = ParseTime(fields[2]);
  if (t.exitTime < 0) return "the exit time is no time YYYY-MM-DD HH:MM:SS";
  if (!ParseNumber(fields[1], t.entryPrice)) return "the entry price is no number";
  if (!ParseNumber(fields[3], t.exitPrice)) return "the exit price is no number";
  if (!ParseNumber(fields[4], t.size)) return "the size is no number";
  if (!ParseNumber(fields[5], t.result)) return "the result is no number";
  if (t.size == 0) return "a size of 0";
  if (t.exitTime < t.entryTime) return "the exit lies before the entry";
  return {};
}

// The first bar at or after `time`; bars.Count() when there is none.
std::size_t BarAt(const CBarSet& bars, std::int64_t time) {
  const std::vector<CNVXDateTime>& times = bars.Times();
  // Needs the bar times in ascending order. With bars at 09:00, 09:05 and 09:10, a time of 09:03
  // gives index 1.
  return static_cast<std::size_t>(
      std::partition_point(times.begin(), times.end(), [time](const CNVXDateTime& t) { return t.GetDT() < time; }) -
      times.begin());
}

}  // namespace

// On failure the trades of the lines before the bad one stay in `trades`. A file with only the
// header succeeds with no trades.
int ReadTradesText(std::string_view text, std::vector<ChartTrade>& trades, std::string& error) {
  trades.clear();
  std::size_t lineNo = 0;
  bool header = false;
  for (std::size_t start = 0; start < text.size();) {
    // npos is the largest size, so min turns it into the text's end and a last line without a
    // newline is still read.
    const std::size_t end = std::min(text.find('\n', start), text.size());
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;
    if (!header) {
      if (line.size() != kHeader.size() || CompareText(std::string(line).c_str(), kHeader.data(), 1) != 0) {
        error =
            "line " + std::to_string(lineNo) + ": no trades file (its first line is not " + std::string(kHeader) + ")";
        return -1;
      }
      header = true;
      continue;
    }
    ChartTrade t;
    if (const std::string why = ParseTrade(line, t); !why.empty()) {
      error = "line " + std::to_string(lineNo) + ": " + why;
      return -1;
    }
    trades.push_back(t);
  }
  if (!header) {
    error = "empty: no trades file";
    return -1;
  }
  return 0;
}

int AddTradeMarks(const char* path, const CBarSet& bars, ChartPane& pane, std::string& error) {
  CTxt text;
  if (text.LoadFromFile(path) < 0) {
    error = static_cast<const char*>(text);
    return -1;
  }
  std::vector<ChartTrade> trades;
  if (ReadTradesText(std::string_view(text, static_cast<std::size_t>(text.GetLength())), trades, error) != 0) {
    error = std::string(path) + ": " + error;
    return -1;
  }
  for (const ChartTrade& t : trades) {
    const std::size_t entry = BarAt(bars, t.entryTime);
    const std::size_t exit = BarAt(bars, t.exitTime);
    // Trades skipped here still count in the returned number.
    if (entry >= bars.Count() || exit >= bars.Count()) continue;
    const bool gain = t.result >= 0;
    const bool isLong = t.size > 0;
    const auto entryPrice = static_cast<float>(t.entryPrice);
    const auto exitPrice = static_cast<float>(t.exitPrice);
    pane.segments.push_back({entry, entryPrice, exit, exitPrice, gain ? "PositiveThin" : "NegativeThin"});
    const char* colour = gain ? "Positive" : "Negative";
    // A result of 0 is coloured as a gain. A short trade of size -2 and result 50 gets Down at its
    // entry and Up at its exit, both Positive.
    pane.marks.push_back({entry, entryPrice, isLong ? ChartMarkShape::Up : ChartMarkShape::Down, colour});
    pane.marks.push_back({exit, exitPrice, isLong ? ChartMarkShape::Down : ChartMarkShape::Up, colour});
  }
  return static_cast<int>(trades.size());
}

}  // namespace karvel
