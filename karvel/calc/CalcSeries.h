// CalcSeries: the calculations of a calculation pack over a whole array at
// once. Each fills out[i] with the very bits that a fresh pack of the given
// length (Init(length)) gives after the values in[0] .. in[i] were fed to it
// one by one as the function names, so a whole series costs one call and no
// pack. `in` and `out` hold `count` floats and may not overlap. The result
// is 1; 0 for a length out of 1 .. CalcPack::kMaxLength, `out` untouched.
//
// Precision is the pack's (see CalcPack.h and CalcRunSums.h): the averages
// within 0.5 ulp plus 3 n 2^-53 M of the exact mean, the standard deviation
// within 1 ulp plus min(sqrt(B), B / s); EMA, extremes and the stochastic
// follow their definitions exactly.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "karvel/calc/CalcRunSums.h"

namespace karvel {

// AddMa per value.
int CalcSeriesMa(const float* in, float* out, std::size_t count, int length);
// AddEma per value.
int CalcSeriesEma(const float* in, float* out, std::size_t count, int length);
// AddWAvg per value.
int CalcSeriesWma(const float* in, float* out, std::size_t count, int length);
// Add, then CalcStdDev(sample, 1), per value.
int CalcSeriesStdDev(const float* in, float* out, std::size_t count, int length, int sample);
// Add, then FindMin / FindMax, per value.
int CalcSeriesMin(const float* in, float* out, std::size_t count, int length);
int CalcSeriesMax(const float* in, float* out, std::size_t count, int length);
// A pack of lows and one of highs: Add to each, then CalcStoch of the lows
// with the highs, per bar; out[i] = m_fStoch.
int CalcSeriesStoch(const float* low, const float* high, float* out, std::size_t count, int length);

// The rules of the results, shared with the pack.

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
  return static_cast<float>(p + alpha * (static_cast<double>(v) - p));
}

// The stochastic oscillator of a close between a low and a high: 0 when they
// are equal, else (|close - low| / |high - low| - 0.5) * 200.
inline float CalcStochOf(float close, float lo, float hi) {
  const double range = std::fabs(static_cast<double>(hi) - lo);
  if (range == 0) return 0.0f;
  return static_cast<float>((std::fabs(static_cast<double>(close) - lo) / range - 0.5) * 200.0);
}

}  // namespace karvel
