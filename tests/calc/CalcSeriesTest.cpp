// The whole-array forms of the series calculations: the same bits as the
// calls of a pack fed value by value, on prices, on returns around zero and
// on series with the values that break carried sums (NaN, infinities, signed
// zeros, constant runs); and the error bounds the headers state, against a
// two-pass double reference over 10 million bars of prices and of returns.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "karvel/calc/CalcPack.h"
#include "karvel/calc/CalcSeries.h"
#include "tests/calc/PriceSeries.h"

namespace karvel {
namespace {

// Every NaN counts as the same: which operand's NaN an operation passes on
// is the compiler's choice of operand order.
bool SameBits(float a, float b) {
  return (std::isnan(a) && std::isnan(b)) || std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

// A calculation both ways: over the array, and per value through packs.
struct Calc {
  const char* name;
  std::function<int(const float*, const float*, float*, std::size_t, int)> batch;
  std::function<float(CalcPack&, CalcPack&, float, float)> step;  // (lows or values, highs, value, high)
};

const std::vector<Calc>& Calcs() {
  static const std::vector<Calc> calcs{
      {"Ma",
       [](const float* in, const float*, float* out, std::size_t n, int len) { return CalcSeriesMa(in, out, n, len); },
       [](CalcPack& p, CalcPack&, float v, float) { return p.AddMa(v), p.m_fVal; }},
      {"Ema",
       [](const float* in, const float*, float* out, std::size_t n, int len) { return CalcSeriesEma(in, out, n, len); },
       [](CalcPack& p, CalcPack&, float v, float) { return p.AddEma(v), p.m_fVal; }},
      {"Wma",
       [](const float* in, const float*, float* out, std::size_t n, int len) { return CalcSeriesWma(in, out, n, len); },
       [](CalcPack& p, CalcPack&, float v, float) { return p.AddWAvg(v), p.m_fVal; }},
      {"StdDev",
       [](const float* in, const float*, float* out, std::size_t n, int len) {
         return CalcSeriesStdDev(in, out, n, len, 0);
       },
       [](CalcPack& p, CalcPack&, float v, float) { return p.Add(v), p.CalcStdDev(0, 1); }},
      {"SampleStdDev",
       [](const float* in, const float*, float* out, std::size_t n, int len) {
         return CalcSeriesStdDev(in, out, n, len, 1);
       },
       [](CalcPack& p, CalcPack&, float v, float) { return p.Add(v), p.CalcStdDev(1, 1); }},
      {"Min",
       [](const float* in, const float*, float* out, std::size_t n, int len) { return CalcSeriesMin(in, out, n, len); },
       [](CalcPack& p, CalcPack&, float v, float) {
         float r = 0;
         return p.Add(v), p.FindMin(&r), r;
       }},
      {"Max",
       [](const float* in, const float*, float* out, std::size_t n, int len) { return CalcSeriesMax(in, out, n, len); },
       [](CalcPack& p, CalcPack&, float v, float) {
         float r = 0;
         return p.Add(v), p.FindMax(&r), r;
       }},
      {"Stoch",
       [](const float* in, const float* high, float* out, std::size_t n, int len) {
         return CalcSeriesStoch(in, high, out, n, len);
       },
       [](CalcPack& lows, CalcPack& highs, float v, float h) {
         lows.Add(v);
         highs.Add(h);
         return lows.CalcStoch(&highs), lows.m_fStoch;
       }},
  };
  return calcs;
}

struct Input {
  std::string name;
  std::vector<float> values;
};

std::vector<Input> Inputs() {
  const test::WalkSeries walk = test::MakeBoundedWalk(3000, 17);
  const float specials[] = {NAN, INFINITY, -INFINITY, 0.0f, -0.0f, 1e30f, 1e-30f, kCalcNoValue};
  auto strewn = [&specials](std::vector<float> v, std::size_t step) {
    for (std::size_t i = 5; i < v.size(); i += step) v[i] = specials[(i / step) % std::size(specials)];
    return v;
  };
  std::vector<float> odd = strewn(walk.prices, 97);
  std::fill(odd.begin() + 1200, odd.begin() + 1500, 42.5f);  // a constant run: deviation exactly 0
  // Close together, so that windows of a few values start with a NaN, hold
  // zeros of both signs, or nothing but specials.
  std::vector<float> dense = strewn(walk.returns, 3);
  std::fill(dense.begin() + 2000, dense.begin() + 2100, 0.0f);
  for (std::size_t i = 2000; i < 2100; i += 5) dense[i] = -0.0f;
  return {{"prices", walk.prices}, {"returns", walk.returns}, {"specials", odd}, {"dense specials", dense}};
}

TEST(CalcSeries, SameBitsAsThePerValueCalls) {
  for (const Input& input : Inputs()) {
    const std::vector<float>& v = input.values;
    std::vector<float> high(v.size());
    std::transform(v.begin(), v.end(), high.begin(), [](float x) { return x + 1.5f; });
    for (const Calc& calc : Calcs()) {
      for (int len : {1, 2, 3, 9, 14, 50, 200, 4000}) {
        std::vector<float> out(v.size(), -1.0f);
        ASSERT_EQ(calc.batch(v.data(), high.data(), out.data(), v.size(), len), 1);
        CalcPack a;
        CalcPack b;
        a.Init(len);
        b.Init(len);
        for (std::size_t i = 0; i < v.size(); ++i)
          ASSERT_PRED2(SameBits, out[i], calc.step(a, b, v[i], high[i]))
              << calc.name << " of " << input.name << ", length " << len << ", bar " << i;
      }
    }
  }
}

TEST(CalcSeries, RefusesALengthOutOfRangeAndLeavesTheOutput) {
  const std::vector<float> in{1, 2, 3};
  for (const Calc& calc : Calcs()) {
    for (int len : {0, -3, CalcPack::kMaxLength + 1}) {
      std::vector<float> out(3, 7.0f);
      EXPECT_EQ(calc.batch(in.data(), in.data(), out.data(), in.size(), len), 0) << calc.name << " " << len;
      EXPECT_EQ(out, std::vector<float>(3, 7.0f)) << calc.name << " " << len;
    }
  }
}

// The stated bounds, on every 97th bar of 10 million (every bar is computed:
// the sums carry the whole history), with M the largest magnitude and R the
// spread of the last 2n values and u = 2^-53.
TEST(CalcSeries, ErrorWithinTheStatedBoundOverTenMillionBars) {
  const test::WalkSeries walk = test::MakeBoundedWalk(10'000'000, 2027);
  const double u = std::ldexp(1.0, -53);
  auto ulp = [](double x) {
    const float f = static_cast<float>(std::fabs(x));
    return static_cast<double>(std::nextafter(f, INFINITY)) - f;
  };
  for (const auto* series : {&walk.prices, &walk.returns}) {
    const std::vector<float>& v = *series;
    for (int n : {14, 50, 200}) {
      std::vector<float> ma(v.size()), wma(v.size()), sd(v.size());
      CalcSeriesMa(v.data(), ma.data(), v.size(), n);
      CalcSeriesWma(v.data(), wma.data(), v.size(), n);
      CalcSeriesStdDev(v.data(), sd.data(), v.size(), n, 0);
      ASSERT_TRUE(std::all_of(sd.begin(), sd.end(), [](float x) { return x >= 0; }));
      const auto len = static_cast<std::size_t>(n);
      for (std::size_t i = 2 * len; i < v.size(); i += 97) {
        double sum = 0, wsum = 0, top = 0, lo = v[i], hi = v[i];
        for (std::size_t k = 0; k < len; ++k) {
          sum += v[i - k];
          wsum += static_cast<double>(n - static_cast<int>(k)) * v[i - k];
        }
        for (std::size_t k = 0; k < 2 * len; ++k) {
          top = std::max(top, std::fabs(static_cast<double>(v[i - k])));
          lo = std::min<double>(lo, v[i - k]);
          hi = std::max<double>(hi, v[i - k]);
        }
        const double mean = sum / n;
        const double wmean = wsum / (n * (n + 1.0) / 2);
        const double centre = static_cast<float>(mean);
        double dev = 0;
        for (std::size_t k = 0; k < len; ++k) dev += (v[i - k] - centre) * (v[i - k] - centre);
        const double ref = std::sqrt(dev / n);
        const double b = 8.0 * n * n * u * (hi - lo) * (hi - lo) / n;
        const std::string at = "n " + std::to_string(n) + ", bar " + std::to_string(i);
        EXPECT_LE(std::fabs(ma[i] - mean), ulp(mean) + 4 * n * u * top) << at;
        EXPECT_LE(std::fabs(wma[i] - wmean), ulp(wmean) + 8 * n * u * top) << at;
        EXPECT_LE(std::fabs(sd[i] - ref), ulp(ref) + std::min(std::sqrt(b), ref > 0 ? b / ref : INFINITY)) << at;
      }
    }
  }
}

}  // namespace
}  // namespace karvel
