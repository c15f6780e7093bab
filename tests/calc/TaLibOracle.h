// TA-Lib's batch functions on float input as the reference of the series
// calculation tests and benchmarks: one result per bar, NaN before the first
// bar a function reports. Available when the build found the TA-Lib sources
// (KARVEL_TALIB_ORACLE); otherwise KARVEL_TALIB_MISSING says why not.
#pragma once

#if KARVEL_TALIB_ORACLE

#include <cmath>
#include <vector>

#include "ta_func.h"

namespace karvel::test::talib {

// Runs `call(begin, count, out)` over the whole input and spreads the results
// over the bars.
template <class Call>
std::vector<double> PerBar(std::size_t n, Call call) {
  std::vector<double> out(n, NAN);
  std::vector<double> raw(n);
  int begin = 0;
  int count = 0;
  if (n && call(&begin, &count, raw.data()) == TA_SUCCESS)
    for (int i = 0; i < count; ++i) out[static_cast<std::size_t>(begin + i)] = raw[static_cast<std::size_t>(i)];
  return out;
}

inline int Last(const std::vector<float>& in) { return static_cast<int>(in.size()) - 1; }

inline std::vector<double> Sma(const std::vector<float>& in, int n) {
  return PerBar(in.size(), [&](int* b, int* c, double* o) { return TA_S_SMA(0, Last(in), in.data(), n, b, c, o); });
}

// seedFirst: the first value is the seed (the library's Metastock
// compatibility) instead of the simple average of the first n values.
inline std::vector<double> Ema(const std::vector<float>& in, int n, bool seedFirst) {
  TA_SetCompatibility(seedFirst ? TA_COMPATIBILITY_METASTOCK : TA_COMPATIBILITY_DEFAULT);
  auto out = PerBar(in.size(), [&](int* b, int* c, double* o) { return TA_S_EMA(0, Last(in), in.data(), n, b, c, o); });
  TA_SetCompatibility(TA_COMPATIBILITY_DEFAULT);
  return out;
}

inline std::vector<double> Wma(const std::vector<float>& in, int n) {
  return PerBar(in.size(), [&](int* b, int* c, double* o) { return TA_S_WMA(0, Last(in), in.data(), n, b, c, o); });
}

// Population standard deviation over n bars.
inline std::vector<double> StdDev(const std::vector<float>& in, int n) {
  return PerBar(in.size(),
                [&](int* b, int* c, double* o) { return TA_S_STDDEV(0, Last(in), in.data(), n, 1.0, b, c, o); });
}

// Fast %K: 100 (close - lowest low) / (highest high - lowest low) over n bars.
inline std::vector<double> FastK(const std::vector<float>& high, const std::vector<float>& low,
                                 const std::vector<float>& close, int n) {
  std::vector<double> d(close.size());
  return PerBar(close.size(), [&](int* b, int* c, double* o) {
    return TA_S_STOCHF(0, Last(close), high.data(), low.data(), close.data(), n, 1, TA_MAType_SMA, b, c, o, d.data());
  });
}

// The least-squares line over the last n bars, evaluated at the last bar.
inline std::vector<double> LinearReg(const std::vector<float>& in, int n) {
  return PerBar(in.size(),
                [&](int* b, int* c, double* o) { return TA_S_LINEARREG(0, Last(in), in.data(), n, b, c, o); });
}

}  // namespace karvel::test::talib

#endif
