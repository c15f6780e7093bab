// The series calculations give the same bits on every build: a sample of
// their results (the bit patterns of the floats, in hexadecimal) is compared
// with a checked-in text that the Linux and the Windows builds must both give.
// A difference is shown line by line.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "karvel/calc/CalcPack.h"
#include "karvel/calc/CalcPackRegr.h"
#include "karvel/calc/CalcSeries.h"
#include "support/TempDir.h"
#include "tests/calc/PriceSeries.h"

namespace karvel {
namespace {

// Collects the sample as one text, a labelled line per group of results. Bits instead of decimals
// make a change in the last place show, and also 0.0 turning into -0.0 (00000000 against
// 80000000).
class Sample {
 public:
  void Line(const std::string& label, const std::vector<float>& values) {
    m_text += label;
    char hex[16];
    for (float v : values) {
      std::snprintf(hex, sizeof hex, " %08x", static_cast<unsigned>(std::bit_cast<std::uint32_t>(v)));
      m_text += hex;
    }
    m_text += '\n';
  }
  void Text(const std::string& label, const char* text) { m_text += label + ' ' + text + '\n'; }
  const std::string& Str() const { return m_text; }

 private:
  std::string m_text;
};

// Labels, seeds, sampling steps and the order of the lines all shape the text, so changing one of
// them means changing calc_sample.txt too. The packs are fed on every bar though few bars are
// recorded, so a recorded value also depends on the state carried up to it.
std::string MakeSample() {
  Sample out;
  const test::PriceSeries s = test::MakePriceSeries(600, 4242);
  for (int n : {3, 14, 50}) {
    CalcPack ma, ema, wma, wgt1, wgt2, sum, lows, highs;
    ma.Init(n);
    ema.Init(n);
    wma.Init(n);
    wgt1.InitExpWgt(n, 1);
    wgt2.InitExpWgt(n, 2);
    sum.InitExpWgt(n, 0.5f);
    lows.Init(n);
    highs.Init(n);
    std::vector<float> avg, stats, stoch;
    for (std::size_t i = 0; i < s.close.size(); ++i) {
      const float c = s.close[i];
      ma.AddMa(c);
      ema.AddEma(c);
      wma.AddWAvg(c);
      wgt1.AddWgtAvg(c);
      wgt2.AddWgtAvg(c);
      // The last argument alternates between 0 and 1. The recorded bars 60, 121, 182 and so on are
      // even and odd in turn, so results after both kinds of call reach the text.
      sum.AddWgtSum(c, static_cast<int>(i % 2));
      lows.Add(s.low[i]);
      highs.Add(s.high[i]);
      lows.CalcStoch(&highs);
      // Records 9 of the 600 bars, 60 to 548. The first comes after 61 values, more than the
      // longest length, 50.
      if (i % 61 != 60) continue;
      avg.insert(avg.end(), {ma.m_fVal, ema.m_fVal, wma.m_fVal, wgt1.m_fVal, wgt2.m_fVal, sum.m_fVal});
      float chg = 0;
      ma.AvgChg(&chg);
      // A braced list evaluates its calls from left to right, so they run in the same order on
      // every build.
      stats.insert(stats.end(), {ma.CalcStdDev(0, 1), ma.CalcStdDev(1, 0), ema.CalcStdDev(1, 0), ma.CalcStdErr(),
                                 ma.CalcDevSQ(), ma.CalcMedian(), chg, ma.GetSum(), ma.GetAvgPos()});
      stoch.insert(stoch.end(), {lows.m_fStoch, lows.m_fStochLo, lows.m_fStochHi});
    }
    const std::string tag = "N" + std::to_string(n);
    out.Line(tag + " averages", avg);
    out.Line(tag + " statistics", stats);
    out.Line(tag + " stochastic", stoch);
    out.Line(tag + " weights", std::vector<float>(wgt2.m_pWgt, wgt2.m_pWgt + n));
  }
  for (int order = 1; order <= CalcPackRegr::kMaxOrder; ++order) {
    CalcPackRegr r;
    r.SetMaxOrder(order);
    for (int i = 0; i < 40; ++i) r.AddXY(static_cast<float>(i) / 20.0f - 1.0f, s.close[static_cast<std::size_t>(i)]);
    // The braces make one element that holds the result code, not a vector of that size. Order 1
    // thus gives 7 numbers: the code, 2 coefficients and 4 fitted values.
    std::vector<float> values{static_cast<float>(r.Recalc())};
    values.insert(values.end(), r.m_fCoef, r.m_fCoef + order + 1);
    // The 40 points span x from -1 to 0.95, so 1.1 evaluates the fit beyond them.
    for (float x : {-1.0f, -0.3f, 0.25f, 1.1f}) {
      float y = 0;
      r.CalcPoint(x, &y);
      values.push_back(y);
    }
    out.Line("order" + std::to_string(order), values);
  }
  CalcPackRegr moving;
  moving.SetMaxOrder(1);
  moving.SetScope(20);
  std::vector<float> fitted;
  for (int i = 0; i < 100; ++i) {
    float y = 0;
    moving.AddXYStack(static_cast<float>(i % 20), s.close[static_cast<std::size_t>(i)], &y, i % 3);
    // Records 11 values, at i = 8, 17 and on to 98; the first two come before 20 points are in.
    if (i % 9 == 8) fitted.push_back(y);
  }
  out.Line("moving", fitted);
  // Returns around zero, where no sum is exact: the carried sums' rounding.
  const test::WalkSeries walk = test::MakeBoundedWalk(3000, 4242);
  for (int n : {14, 200}) {
    std::vector<float> ma(walk.returns.size()), wma(ma.size()), sd(ma.size()), sampled;
    CalcSeriesMa(walk.returns.data(), ma.data(), ma.size(), n);
    CalcSeriesWma(walk.returns.data(), wma.data(), ma.size(), n);
    CalcSeriesStdDev(walk.returns.data(), sd.data(), ma.size(), n, 1);
    // With length 200, bars 96 and 193 are taken before 200 values have been read, so the start of
    // a series is sampled as well.
    for (std::size_t i = 96; i < ma.size(); i += 97) sampled.insert(sampled.end(), {ma[i], wma[i], sd[i]});
    out.Line("returns N" + std::to_string(n), sampled);
  }
  CalcPack text;
  text.Init(6);
  for (float v : {1.0f, -2.5f, 1.0f / 3, 1e-5f, 123456.78f, 0.00005f}) text.Add(v);
  CTxt list;
  text.GetValList(list, 1);
  out.Text("list", list);
  return out.Str();
}

TEST(CalcSample, MatchesTheCheckedInText) {
  const std::string want = test::ReadAll(KARVEL_SOURCE_DIR "/tests/calc/calc_sample.txt");
  ASSERT_FALSE(want.empty()) << "tests/calc/calc_sample.txt is missing; restore it from the repository";
  EXPECT_EQ(MakeSample(), want) << "this build's series results differ from tests/calc/calc_sample.txt: check the "
                                   "floating-point flags of calc/ (cmake/parts/calc.cmake)";
}

}  // namespace
}  // namespace karvel
