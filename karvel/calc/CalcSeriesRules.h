// The rules of the series results, shared by the pack's per-value calls and
// the whole-array forms. Their arithmetic keeps its bits where it is
// compiled inline under the conditions of CalcExactFp.h (products through
// CalcExactProduct); elsewhere only the layer's own sources use them.
#pragma once

#include <cmath>
#include <cstdint>

#include "karvel/calc/CalcExactFp.h"
#include "karvel/calc/CalcRunSums.h"

namespace karvel {

// The float-rounded mean of a sum of `cnt` values.
inline float CalcMeanOf(double sum, std::uint32_t cnt) { return static_cast<float>(sum / cnt); }

// The linearly weighted mean (weights 1 .. cnt) of a weighted sum.
inline float CalcWeightedMeanOf(double wsum, std::uint32_t cnt) {
  const double n = cnt;
  return static_cast<float>(wsum / (n * (n + 1) / 2));
}

// The standard deviation of the `cnt` values summed in `sums` around
// `centre`: divided by cnt - 1 when `sample` is nonzero, else by cnt.
inline float CalcStdDevOf(const CalcRunSums& sums, std::uint32_t cnt, float centre, int sample) {
  const double d = sample ? cnt - 1.0 : static_cast<double>(cnt);
  return static_cast<float>(std::sqrt(sums.DevAround(centre, cnt) / d));
}

// One step of the exponential average: prev + alpha (v - prev), in double,
// rounded to float.
inline float CalcEmaStep(float prev, float v, double alpha) {
  const double p = prev;
  return static_cast<float>(p + CalcExactProduct(alpha, static_cast<double>(v) - p));
}

// The stochastic oscillator of a close between a low and a high: 0 when they
// are equal, else (|close - low| / |high - low| - 0.5) * 200.
inline float CalcStochOf(float close, float lo, float hi) {
  const double range = std::fabs(static_cast<double>(hi) - lo);
  if (range == 0) return 0.0f;
  return static_cast<float>((std::fabs(static_cast<double>(close) - lo) / range - 0.5) * 200.0);
}

}  // namespace karvel
