/*
 * Picks axis steps by trying candidates from fine to coarse and keeping the first whose labels
 * have room. For prices the least acceptable step is computed and rounded up to 1, 2 or 5 times a
 * power of ten. For times each entry of kSteps is laid out in full: Period finds the bars that
 * start a new period, Label writes their text, and the callers' functions supply positions and
 * widths.
 */
#include "karvel/chart/ChartScale.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string_view>

#include "karvel/core/Calendar.h"

namespace karvel {

PriceTicks ChoosePriceTicks(double low, double high, int pixels, int spacing) {
  PriceTicks out;
  // Written as !(high > low) so that a NaN limit also ends here.
  if (pixels < 1 || !(high > low) || !std::isfinite(low) || !std::isfinite(high)) {
    out.values.push_back(low);
    return out;
  }
  // The value range that `spacing` pixels cover. For 0 to 100 over 400 pixels with spacing 30 it
  // is 7.5; 1, 2 and 5 are too small, so the next power gives step 10 and the ticks 0, 10, up to
  // 100.
  const double least = (high - low) * std::max(spacing, 1) / pixels;
  double power = std::pow(10.0, std::floor(std::log10(least)));
  double step = 0;
  for (;; power *= 10) {
    for (const double m : {1.0, 2.0, 5.0}) {
      if (m * power >= least * (1 - 1e-9)) {  // a step that just fits, whatever the rounding
        step = m * power;
        break;
      }
    }
    if (step > 0) break;
  }
  out.step = step;
  // A step of 0.05 gives 1.3, rounded up to 2 decimals. The small subtraction keeps 0.01 at 2 when
  // the logarithm comes out slightly above it.
  out.decimals = step >= 1 ? 0 : static_cast<int>(std::ceil(-std::log10(step) - 1e-9));
  // Multiplying k by the step keeps rounding errors from adding up, and the tolerance keeps a tick
  // that falls on `high` itself.
  for (double k = std::ceil(low / step); k * step <= high + step * 1e-9; ++k) out.values.push_back(k * step);
  return out;
}

std::string PriceLabel(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  // No "-0" for a value that rounds to zero.
  if (std::string_view(text).find_first_not_of("-0.") == std::string_view::npos && text[0] == '-') {
    // Skips the sign: -0.04 with one decimal is printed as "-0.0" and returned as "0.0".
    return text + 1;
  }
  return text;
}

namespace {

// Must stay ordered from finest to coarsest: ChooseTimeTicks takes the first entry that fits and
// falls back on the last.
constexpr std::array<TimeStep, 25> kSteps = {{
    {TimeUnit::Minute, 1},  {TimeUnit::Minute, 2},  {TimeUnit::Minute, 5}, {TimeUnit::Minute, 10},
    {TimeUnit::Minute, 15}, {TimeUnit::Minute, 30}, {TimeUnit::Hour, 1},   {TimeUnit::Hour, 2},
    {TimeUnit::Hour, 3},    {TimeUnit::Hour, 6},    {TimeUnit::Hour, 12},  {TimeUnit::Day, 1},
    {TimeUnit::Day, 2},     {TimeUnit::Day, 7},     {TimeUnit::Day, 14},   {TimeUnit::Month, 1},
    {TimeUnit::Month, 2},   {TimeUnit::Month, 3},   {TimeUnit::Month, 6},  {TimeUnit::Year, 1},
    {TimeUnit::Year, 2},    {TimeUnit::Year, 5},    {TimeUnit::Year, 10},  {TimeUnit::Year, 25},
    {TimeUnit::Year, 50},
}};

constexpr const char* kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

struct Parts {
  std::int64_t year, month, day, hour, minute;
};

Parts Split(std::int64_t t) {
  // Cuts out pairs of digits: 20240315093000 gives 2024, 3, 15, 9 and 30. The seconds are dropped.
  return {t / 10000000000, (t / 100000000) % 100, (t / 1000000) % 100, (t / 10000) % 100, (t / 100) % 100};
}

// The period of `step` that time `t` falls in.
std::int64_t Period(std::int64_t t, TimeStep step) {
  // The result serves only for comparing two times under the same step; its size has no further
  // use.
  const Parts p = Split(t);
  const std::int64_t days = calendar::DaysFromCivil(p.year, p.month, p.day);
  switch (step.unit) {
    // Counting restarts at midnight. With a count of 15, 09:44 gives 584 / 15 = 38 and 09:45 gives
    // 585 / 15 = 39, so a label belongs at 09:45.
    case TimeUnit::Minute: return days * 1440 + (p.hour * 60 + p.minute) / step.count;
    case TimeUnit::Hour: return days * 24 + p.hour / step.count;
    // Weeks from Mondays (1 January 1970 was a Thursday).
    case TimeUnit::Day: return calendar::FloorDiv(step.count % 7 == 0 ? days + 3 : days, step.count);
    case TimeUnit::Month: return p.year * 12 + (p.month - 1) / step.count;
    case TimeUnit::Year: return p.year / step.count;
  }
  return 0;
}

std::string Label(std::int64_t t, TimeUnit unit) {
  const Parts p = Split(t);
  // A month outside 1 to 12 reads as January, which keeps the index inside the table.
  const char* month = kMonths[(p.month >= 1 && p.month <= 12) ? p.month - 1 : 0];
  char text[32];
  switch (unit) {
    case TimeUnit::Minute:
    case TimeUnit::Hour:
      std::snprintf(text, sizeof text, "%02d:%02d", static_cast<int>(p.hour), static_cast<int>(p.minute));
      break;
    case TimeUnit::Day: std::snprintf(text, sizeof text, "%d %s", static_cast<int>(p.day), month); break;
    case TimeUnit::Month: std::snprintf(text, sizeof text, "%s %d", month, static_cast<int>(p.year)); break;
    case TimeUnit::Year: std::snprintf(text, sizeof text, "%d", static_cast<int>(p.year)); break;
  }
  return text;
}

}  // namespace

TimeTicks ChooseTimeTicks(const std::vector<std::int64_t>& times, std::size_t first, std::size_t last,
                          const std::function<int(std::size_t)>& xOf,
                          const std::function<int(const std::string&)>& widthOf, int right, int gap) {
  TimeTicks out;
  if (first > last || last >= times.size()) return out;
  bool intraday = false;
  // Dropping the last six digits leaves the date; one pair of neighbouring bars on the same date
  // is enough.
  for (std::size_t i = first + 1; i <= last && !intraday; ++i) intraday = times[i] / 1000000 == times[i - 1] / 1000000;
  // The ticks of one step, and whether their labels fit without overlap.
  const auto ticksOf = [&](TimeStep step, bool dropOverlaps, std::vector<TimeTick>& ticks) {
    ticks.clear();
    // Lowest possible value, so the first label has nothing to collide with.
    int end = std::numeric_limits<int>::min();
    for (std::size_t i = first; i <= last; ++i) {
      // Bar 0 has no bar before it to compare with and gets no label. When `first` is above 0, its
      // comparison uses the bar just before the range, so a period starting exactly at `first` is
      // still marked.
      if (i == 0 || Period(times[i], step) == Period(times[i - 1], step)) continue;
      TimeTick tick{i, xOf(i), 0, Label(times[i], step.unit)};
      tick.width = widthOf(tick.text);
      if (tick.x + tick.width > right) continue;  // no room left at the end of the axis
      if (tick.x < end + gap) {
        // Leaves `ticks` partly filled; the next call clears it.
        if (!dropOverlaps) return false;
        continue;
      }
      end = tick.x + tick.width;
      ticks.push_back(std::move(tick));
    }
    return true;
  };
  for (const TimeStep step : kSteps) {
    if (!intraday && (step.unit == TimeUnit::Minute || step.unit == TimeUnit::Hour)) continue;
    // A step without a single label is passed over like one whose labels collide.
    if (ticksOf(step, false, out.ticks) && !out.ticks.empty()) {
      out.step = step;
      return out;
    }
  }
  out.step = kSteps.back();
  // The result may still be empty, when no bar starts a new period or no label fits before
  // `right`.
  ticksOf(out.step, true, out.ticks);
  return out;
}

}  // namespace karvel
