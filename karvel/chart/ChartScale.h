// The labels of a chart's axes: the price step of a vertical scale and the
// time step of the time axis, each chosen so that its labels do not overlap.
//
// Price labels are multiples of a step of 1, 2 or 5 times a power of ten,
// the smallest whose labels lie at least `spacing` pixels apart.
//
// Time labels mark the first bar of each new period of a step: minutes (1,
// 2, 5, 10, 15, 30), hours (1, 2, 3, 6, 12), days (1, 2, 7, 14), months (1,
// 2, 3, 6) or years (1, 2, 5, 10, 25, 50, 100), periods counted from
// midnight, from the first day of 1970 (weeks from Monday 29 December
// 1969), from January and from the year 0.
// Minutes and hours are tried only for bars within days (two bars on one
// date). Labels are set left-aligned at their bars; one that would end
// past the axis is left out. The first step from the finest with a label
// whose labels keep `gap` pixels apart is chosen; when none does, the
// longest, with each label that would overlap the one before left out. Label texts: "HH:MM" (minutes, hours), "D Mon"
// (days), "Mon YYYY" (months), "YYYY" (years).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "karvel/Export.h"

namespace karvel {

struct PriceTicks {
  double step = 0;
  int decimals = 0;            // digits after the decimal point of the labels
  std::vector<double> values;  // the multiples of `step` from `low` to `high`
};

// The ticks of a scale from `low` to `high` drawn over `pixels` pixels.
// With no room (pixels < 1) or no range (high <= low) one tick at `low`.
KARVEL_API PriceTicks ChoosePriceTicks(double low, double high, int pixels, int spacing);
// `value` with `decimals` digits after the point.
KARVEL_API std::string PriceLabel(double value, int decimals);

enum class TimeUnit { Minute, Hour, Day, Month, Year };
struct TimeStep {
  TimeUnit unit = TimeUnit::Day;
  int count = 1;
  friend bool operator==(const TimeStep&, const TimeStep&) = default;
};

struct TimeTick {
  std::size_t index = 0;  // the bar the label marks
  int x = 0;              // where its label starts
  int width = 0;          // the label's width
  std::string text;
};

struct TimeTicks {
  TimeStep step;
  std::vector<TimeTick> ticks;
};

// Bars' times as YYYYMMDDHHMMSS numbers; `xOf` gives the pixel of a bar,
// `widthOf` the width of a label's text; the axis ends at pixel `right`.
// Ticks for bars `first` to `last` (inclusive; none when first > last).
KARVEL_API TimeTicks ChooseTimeTicks(const std::vector<std::int64_t>& times, std::size_t first, std::size_t last,
                                     const std::function<int(std::size_t)>& xOf,
                                     const std::function<int(const std::string&)>& widthOf, int right, int gap);

}  // namespace karvel
