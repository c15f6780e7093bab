// Reproducible bars for the bar tests: a random walk of prices
// (tests/calc/PriceSeries.h) on a clock of bars `step` seconds apart from
// `start`, kept only on weekdays between `from` and `to` (seconds after
// midnight, `to` excluded), with every `gap`-th bar left out (0: none).
#pragma once

#include <algorithm>
#include <cstdint>

#include "karvel/bars/CBarSet.h"
#include "tests/calc/PriceSeries.h"

namespace karvel::test {

struct BarClock {
  CNVXDateTime start;
  int step = 60;
  int from = 0;
  int to = 86400;
  int gap = 0;
};

inline CBarSet MakeBars(std::size_t n, std::uint32_t seed, const BarClock& clock) {
  const PriceSeries prices = MakePriceSeries(n, seed);
  CBarSet bars;
  CNVXDateTime t = clock.start;
  float open = prices.close.front();
  for (std::size_t i = 0; bars.Count() < n; ++i, t.ShiftTime(clock.step)) {
    const int second = static_cast<int>(t.GetTimeSec());
    if (t.GetWeekDay(1) >= 5 || second < clock.from || second >= clock.to) continue;
    if (clock.gap > 0 && i % static_cast<std::size_t>(clock.gap) == 0) continue;
    const std::size_t k = bars.Count();
    const float close = prices.close[k];
    bars.Add(t, open, std::max(prices.high[k], open), std::min(prices.low[k], open), close,
             static_cast<float>(100 + (i * 37) % 1000), static_cast<float>(5000 + k));
    open = close;
  }
  return bars;
}

}  // namespace karvel::test
