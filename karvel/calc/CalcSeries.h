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

#include <cstddef>

#include "karvel/Export.h"

namespace karvel {

// AddMa per value.
KARVEL_API int CalcSeriesMa(const float* in, float* out, std::size_t count, int length);
// AddEma per value.
KARVEL_API int CalcSeriesEma(const float* in, float* out, std::size_t count, int length);
// AddWAvg per value.
KARVEL_API int CalcSeriesWma(const float* in, float* out, std::size_t count, int length);
// Add, then CalcStdDev(sample, 1), per value.
KARVEL_API int CalcSeriesStdDev(const float* in, float* out, std::size_t count, int length, int sample);
// Add, then FindMin / FindMax, per value.
KARVEL_API int CalcSeriesMin(const float* in, float* out, std::size_t count, int length);
KARVEL_API int CalcSeriesMax(const float* in, float* out, std::size_t count, int length);
// A pack of lows and one of highs: Add to each, then CalcStoch of the lows
// with the highs, per bar; out[i] = m_fStoch.
KARVEL_API int CalcSeriesStoch(const float* low, const float* high, float* out, std::size_t count, int length);

}  // namespace karvel
