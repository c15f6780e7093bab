// Reproducible float price series for the series calculation tests and
// benchmarks: a random walk of closes with highs and lows around them, the
// same numbers on every build (raw 32-bit draws of mt19937, turned into
// numbers by exact arithmetic only).
#pragma once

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

}  // namespace karvel::test
