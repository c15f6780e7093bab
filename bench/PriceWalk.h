// A reproducible random walk of prices for the series benchmarks: steps of
// -1.0 to +1.0 in tenths from 100, drawn by a linear congruential generator
// from `seed`.
#pragma once

#include <cstdint>
#include <vector>

namespace karvel::bench {

inline std::vector<float> PriceWalk(int bars, std::uint32_t seed) {
  std::vector<float> v(static_cast<std::size_t>(bars));
  float price = 100;
  for (float& x : v) {
    seed = seed * 1103515245u + 12345u;
    price += static_cast<float>(static_cast<int>((seed >> 16) % 21) - 10) * 0.1f;
    x = price;
  }
  return v;
}

}  // namespace karvel::bench
