// Reproducible float price series for the series calculation tests and
// benchmarks: a random walk of closes with highs and lows around them, the
// same numbers on every build (raw 32-bit draws of mt19937, turned into
// numbers by exact arithmetic only).
#pragma once

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace karvel::test {

struct PriceSeries {
  std::vector<float> close;
  std::vector<float> high;
  std::vector<float> low;
};

// `n` bars starting at `start`; each close moves by up to `step` (a
// fraction) from the one before.
inline PriceSeries MakePriceSeries(std::size_t n, std::uint32_t seed, double start = 100.0, double step = 0.01) {
  std::mt19937 gen(seed);
  auto unit = [&gen] { return static_cast<double>(gen() >> 8) * (1.0 / 16777216.0); };  // [0, 1), 24 bits
  PriceSeries s;
  s.close.reserve(n);
  s.high.reserve(n);
  s.low.reserve(n);
  double price = start;
  for (std::size_t i = 0; i < n; ++i) {
    price *= 1.0 + step * (2.0 * unit() - 1.0);
    const float c = static_cast<float>(price);
    s.close.push_back(c);
    s.high.push_back(static_cast<float>(c + price * step * unit()));
    s.low.push_back(static_cast<float>(c - price * step * unit()));
  }
  return s;
}

// A log random walk of `n` prices kept between `lo` and `hi` (a step that
// would leave the band is reflected into it), and its log returns (values
// around zero where no window of exact sums applies; entry 0 is 0). Exact
// arithmetic only: the logarithm is the series of atanh, which for ratios
// this near 1 is correct to double precision on every build.
struct WalkSeries {
  std::vector<float> prices;
  std::vector<float> returns;
};

inline WalkSeries MakeBoundedWalk(std::size_t n, std::uint32_t seed, double lo = 50.0, double hi = 200.0,
                                  double step = 0.01) {
  std::mt19937 gen(seed);
  auto unit = [&gen] { return static_cast<double>(gen() >> 8) * (1.0 / 16777216.0); };  // [0, 1), 24 bits
  auto logRatio = [](double r) {
    const double z = (r - 1) / (r + 1);
    const double z2 = z * z;
    return 2 * z * (1 + z2 * (1.0 / 3 + z2 * (1.0 / 5 + z2 * (1.0 / 7 + z2 / 9))));
  };
  WalkSeries s;
  s.prices.reserve(n);
  s.returns.reserve(n);
  double price = std::sqrt(lo * hi);
  float before = static_cast<float>(price);
  for (std::size_t i = 0; i < n; ++i) {
    const double ratio = 1.0 + step * (2.0 * unit() - 1.0);
    const double next = price * ratio;
    price = next > hi || next < lo ? price / ratio : next;
    const float p = static_cast<float>(price);
    s.prices.push_back(p);
    s.returns.push_back(i ? static_cast<float>(logRatio(static_cast<double>(p) / before)) : 0.0f);
    before = p;
  }
  return s;
}

}  // namespace karvel::test
