// The moving averages, the standard deviation, the stochastic and the
// straight-line regression against TA-Lib's batch functions on the same
// float prices. Where the definitions differ, the comparison keeps to what
// they share:
//  - TA-Lib reports nothing before bar N-1; the pack averages over what it
//    holds during the warm-up, which is TA-Lib's average of period i+1 at
//    bar i (simple and weighted).
//  - The pack's EMA is seeded with the first value: TA-Lib's Metastock
//    compatibility. TA-Lib's default seed (the simple average of the first N)
//    fades out, so after 20 N bars the two agree as well.
//  - The pack's stochastic is (|C - L| / |H - L| - 0.5) * 200, from -100 to
//    100, with C the value in slot 0 of the ring of lows: 2 %K - 100 of
//    TA-Lib's fast %K with that value as the close.
//  - Sums of float prices are exact in double, so the simple and weighted
//    averages agree bit for bit; the others round differently (the pack
//    stores floats between steps, TA-Lib keeps doubles) and agree within the
//    tolerances given.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "karvel/calc/CalcPack.h"
#include "karvel/calc/CalcPackRegr.h"
#include "tests/calc/PriceSeries.h"
#include "tests/calc/TaLibOracle.h"

namespace karvel {
namespace {

#if KARVEL_TALIB_ORACLE

constexpr std::size_t kBars = 30000;

class CalcOracle : public testing::TestWithParam<int> {
 protected:
  static const test::PriceSeries& Series() {
    static const test::PriceSeries s = test::MakePriceSeries(kBars, 20240521);
    return s;
  }
  int N() const { return GetParam(); }

  // The pack's result after each bar.
  template <class Step>
  std::vector<float> Run(Step step) const {
    CalcPack p;
    EXPECT_EQ(p.Init(N()), 1);
    std::vector<float> out;
    for (float v : Series().close) out.push_back(step(p, v));
    return out;
  }
};

// Float-rounded reference value.
float F(double v) { return static_cast<float>(v); }

TEST_P(CalcOracle, SimpleAverageSameBits) {
  const auto& close = Series().close;
  const auto ours = Run([](CalcPack& p, float v) { return p.AddMa(v), p.m_fVal; });
  const auto ta = test::talib::Sma(close, N());
  for (std::size_t i = N() - 1; i < kBars; ++i) ASSERT_EQ(ours[i], F(ta[i])) << "bar " << i;
  for (int i = 1; i < N() - 1; ++i) {
    const std::vector<float> head(close.begin(), close.begin() + i + 1);
    ASSERT_EQ(ours[i], F(test::talib::Sma(head, i + 1)[i])) << "warm-up bar " << i;
  }
}

TEST_P(CalcOracle, WeightedAverageSameBits) {
  const auto& close = Series().close;
  const auto ours = Run([](CalcPack& p, float v) { return p.AddWAvg(v), p.m_fVal; });
  const auto ta = test::talib::Wma(close, N());
  for (std::size_t i = N() - 1; i < kBars; ++i) ASSERT_EQ(ours[i], F(ta[i])) << "bar " << i;
  for (int i = 1; i < N() - 1; ++i) {
    const std::vector<float> head(close.begin(), close.begin() + i + 1);
    ASSERT_EQ(ours[i], F(test::talib::Wma(head, i + 1)[i])) << "warm-up bar " << i;
  }
}

TEST_P(CalcOracle, ExponentialAverage) {
  const auto& close = Series().close;
  const auto ours = Run([](CalcPack& p, float v) { return p.AddEma(v), p.m_fVal; });
  const auto seeded = test::talib::Ema(close, N(), true);
  const auto textbook = test::talib::Ema(close, N(), false);
  for (std::size_t i = N() - 1; i < kBars; ++i) {
    ASSERT_NEAR(ours[i], seeded[i], 1e-6 * seeded[i]) << "bar " << i;
    if (i >= 21u * N()) {
      ASSERT_NEAR(ours[i], textbook[i], 1e-6 * textbook[i]) << "bar " << i;
    }
  }
}

TEST_P(CalcOracle, StandardDeviation) {
  const auto ours = Run([](CalcPack& p, float v) { return p.AddMa(v), p.CalcStdDev(0, 1); });
  const auto ta = test::talib::StdDev(Series().close, N());
  for (std::size_t i = N() - 1; i < kBars; ++i) ASSERT_NEAR(ours[i], ta[i], 2e-6 * ta[i] + 1e-9) << "bar " << i;
}

TEST_P(CalcOracle, Stochastic) {
  const auto& s = Series();
  CalcPack lows;
  CalcPack highs;
  ASSERT_EQ(lows.Init(N()), 1);
  ASSERT_EQ(highs.Init(N()), 1);
  std::vector<float> ours;
  std::vector<float> slot0;  // the value the pack reads as C at each bar
  for (std::size_t i = 0; i < kBars; ++i) {
    lows.Add(s.low[i]);
    highs.Add(s.high[i]);
    ASSERT_EQ(lows.CalcStoch(&highs), 1);
    ours.push_back(lows.m_fStoch);
    slot0.push_back(lows.m_pVal[0]);
  }
  const auto k = test::talib::FastK(s.high, s.low, slot0, N());
  for (std::size_t i = N() - 1; i < kBars; ++i) ASSERT_NEAR(ours[i], 2 * k[i] - 100, 3e-5) << "bar " << i;
}

TEST_P(CalcOracle, StraightLineOverEachWindow) {
  const auto& close = Series().close;
  const auto ta = test::talib::LinearReg(close, N());
  CalcPackRegr r;
  r.SetMaxOrder(1);
  double worst = 0;
  for (std::size_t end = N() - 1; end < kBars; end += 7) {
    r.Reset();
    for (int x = 0; x < N(); ++x) r.AddXY(static_cast<float>(x), close[end + 1 - N() + x]);
    ASSERT_EQ(r.Recalc(), 0);
    float fitted = 0;
    ASSERT_EQ(r.CalcPoint(static_cast<float>(N() - 1), &fitted), 1);
    worst = std::max(worst, std::fabs(fitted - ta[end]) / ta[end]);
  }
  // Float power sums and a float solution: within a few parts in a million
  // (the error grows with the window as the sums reach larger magnitudes).
  EXPECT_LT(worst, 5e-6);
}

INSTANTIATE_TEST_SUITE_P(Periods, CalcOracle, testing::Values(14, 50, 200));

#else

TEST(CalcOracle, NeedsTheTaLibSources) { GTEST_SKIP() << KARVEL_TALIB_MISSING; }

#endif

}  // namespace
}  // namespace karvel
