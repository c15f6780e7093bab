// The simple and the linearly weighted moving averages carry their sums from
// add to add; where the sums are exact the results must be bit for bit those
// of sums formed anew over the values held at every add (in slot order for
// the plain sum, by age for the weighted one), and within the stated bound of
// them everywhere. Series of every kind are fed, including ones whose values
// leave any window of exact sums (huge jumps, tiny values, the no-value
// marker, NaN, infinities), and ring changes other than adds.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <ostream>
#include <random>
#include <vector>

#include "karvel/calc/CalcPack.h"
#include "tests/calc/PriceSeries.h"

namespace karvel {
namespace {

float FreshMa(const CalcPack& p) {
  double sum = 0;
  for (std::uint32_t i = 0; i < p.m_nCnt; ++i) sum += p.GetVal(static_cast<int>(i));
  return static_cast<float>(sum / p.m_nCnt);
}

float FreshWAvg(const CalcPack& p) {
  double sum = 0;
  const double n = p.m_nCnt;
  float v = 0;
  for (unsigned long k = 0; k < p.m_nCnt; ++k) {
    p.GetStackVal(&v, k, 0);
    sum += (n - static_cast<double>(k)) * v;
  }
  return static_cast<float>(sum / (n * (n + 1) / 2));
}

bool SameBits(float a, float b) {
  return (std::isnan(a) && std::isnan(b)) || std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

// The bound of CalcPack.h, around a fresh sum that has an error of its own:
// 1 ulp plus 6 n 2^-53 M, M the largest magnitude among the last 2n values.
bool WithinBound(float got, float fresh, const std::vector<float>& values, std::size_t bar, int n) {
  if (SameBits(got, fresh)) return true;
  double top = 0;
  for (std::size_t i = bar + 1 > 2u * n ? bar + 1 - 2u * n : 0; i <= bar; ++i)
    top = std::max(top, std::fabs(static_cast<double>(values[i])));
  const double ulp = std::nextafter(std::fabs(fresh), INFINITY) - std::fabs(fresh);
  return std::fabs(static_cast<double>(got) - fresh) <= ulp + 6.0 * n * std::ldexp(top, -53);
}

struct SumCase {
  const char* name;
  std::function<std::vector<float>()> make;
  bool exact = true;  // every sum over the values held is exact
  friend void PrintTo(const SumCase& c, std::ostream* os) { *os << c.name; }
};

std::vector<float> Closes(std::size_t n, std::uint32_t seed) { return test::MakePriceSeries(n, seed).close; }

std::vector<float> Every(std::vector<float> v, std::size_t step, float value) {
  for (std::size_t i = step - 1; i < v.size(); i += step) v[i] = value;
  return v;
}

std::vector<float> Growing() {
  // Doubles every 40 bars: the window must move along with the values.
  std::vector<float> v;
  for (int i = 0; i < 3000; ++i) v.push_back(static_cast<float>(1e-3 * std::exp2(i / 40.0)));
  return v;
}

std::vector<float> Signed() {
  std::mt19937 gen(7);
  std::vector<float> v;
  for (int i = 0; i < 3000; ++i) v.push_back(static_cast<float>(static_cast<int>(gen() % 2001) - 1000) / 8.0f);
  return v;
}

std::vector<float> WideMagnitudes() {
  // Magnitudes over 2^-20 .. 2^20 within a ring: sums of them are not exact.
  std::mt19937 gen(5);
  std::vector<float> v;
  for (int i = 0; i < 3000; ++i) {
    const double mantissa = 1.0 + static_cast<double>(gen() >> 8) / 16777216.0;
    v.push_back(static_cast<float>(std::ldexp(mantissa, static_cast<int>(gen() % 41) - 20)));
  }
  return v;
}

std::vector<float> Drifting() {
  // Slowly over twelve binary orders, with a full 24-bit mantissa each.
  std::mt19937 gen(6);
  std::vector<float> v;
  for (int i = 0; i < 3000; ++i)
    v.push_back(static_cast<float>(std::ldexp(1.0 + static_cast<double>(gen() >> 8) / 16777216.0, i / 250)));
  return v;
}

class CalcPackCarriedSum : public testing::TestWithParam<SumCase> {};

TEST_P(CalcPackCarriedSum, SameBitsAsTheFreshSums) {
  const std::vector<float> values = GetParam().make();
  for (int n : {1, 2, 14, 50, 200, 5000}) {
    CalcPack ma;
    CalcPack wa;
    ASSERT_EQ(ma.Init(n), 1);
    ASSERT_EQ(wa.Init(n), 1);
    for (std::size_t i = 0; i < values.size(); ++i) {
      ma.AddMa(values[i]);
      wa.AddWAvg(values[i]);
      if (GetParam().exact) {
        ASSERT_PRED2(SameBits, ma.m_fVal, FreshMa(ma)) << "N " << n << ", bar " << i;
        ASSERT_PRED2(SameBits, wa.m_fVal, FreshWAvg(wa)) << "N " << n << ", bar " << i;
      } else {
        ASSERT_TRUE(WithinBound(ma.m_fVal, FreshMa(ma), values, i, n)) << "N " << n << ", bar " << i;
        ASSERT_TRUE(WithinBound(wa.m_fVal, FreshWAvg(wa), values, i, n)) << "N " << n << ", bar " << i;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Series, CalcPackCarriedSum,
    testing::Values(SumCase{"Prices", [] { return Closes(3000, 1); }},
                    SumCase{"NoValueMarkers", [] { return Every(Closes(3000, 2), 37, kCalcNoValue); }},
                    SumCase{"TinyValues", [] { return Every(Closes(3000, 3), 11, 1e-30f); }},
                    SumCase{"NaN", [] { return Every(Closes(3000, 4), 301, NAN); }},
                    SumCase{"Infinity", [] { return Every(Closes(3000, 5), 401, INFINITY); }},
                    SumCase{"Growing", Growing}, SumCase{"SignedAndZero", Signed},
                    SumCase{"WideMagnitudes", WideMagnitudes, false}, SumCase{"Drifting", Drifting}),
    [](const testing::TestParamInfo<SumCase>& info) { return info.param.name; });

TEST(CalcPackCarriedSum, FollowsEveryOtherChangeOfTheRing) {
  const std::vector<float> values = Closes(2000, 9);
  CalcPack p;
  CalcPack copy;
  p.Init(20);
  std::mt19937 gen(11);
  for (std::size_t i = 0; i < values.size(); ++i) {
    switch (gen() % 40) {
      case 0: p.SetStackVal(values[i] * 2, gen() % 25); break;
      case 1: p.RemoveLastVal(static_cast<int>(gen() % 4)); break;
      case 2: p.Reset(20); break;
      case 3: p.SetWrap(20); break;
      case 4: p.Fill(values[i], static_cast<int>(gen() % 30)); break;
      case 5:
        copy.Copy(&p);
        p.Copy(&copy);
        break;
      case 6:
        p.CalcMedian();
        p.CalcStdDev(1, 1);
        break;
      default: break;
    }
    if (i % 2)
      p.AddMa(values[i]);
    else
      p.AddWAvg(values[i]);
    ASSERT_PRED2(SameBits, p.m_fVal, i % 2 ? FreshMa(p) : FreshWAvg(p)) << "bar " << i;
    ASSERT_PRED2(SameBits, p.GetSum(), [&] {
      double s = 0;
      for (std::uint32_t k = 0; k < p.m_nCnt; ++k) s += p.GetVal(static_cast<int>(k));
      return static_cast<float>(s);
    }());
  }
}

// FindMin / FindMax (and the stochastic's L and H) keep their extremes across
// adds; they must be what a scan from the oldest value gives, bit for bit:
// the oldest of equal extremes (-0 before +0), NaN when the oldest is NaN.
TEST(CalcPackCarriedSum, KeptExtremesAreThoseOfAScan) {
  std::mt19937 gen(13);
  const std::vector<float> pool{0.0f, -0.0f, 1.0f, -1.0f, 2.0f, 2.0f, NAN, 3.5f, -7.0f};
  auto scan = [](const CalcPack& p, bool low) {
    std::uint32_t slot = p.m_nCnt < p.m_nWrap || p.m_nPos >= p.m_nWrap ? 0 : p.m_nPos;
    float best = p.GetVal(static_cast<int>(slot));
    for (std::uint32_t i = 1; i < p.m_nCnt; ++i) {
      if (++slot >= p.m_nCnt) slot = 0;
      const float v = p.GetVal(static_cast<int>(slot));
      if (low ? v < best : v > best) best = v;
    }
    return best;
  };
  for (int n : {1, 3, 8}) {
    CalcPack p;
    p.Init(n);
    for (int i = 0; i < 5000; ++i) {
      const unsigned op = gen() % 50;
      if (op == 0)
        p.SetStackVal(pool[gen() % pool.size()], gen() % 9);
      else if (op == 1)
        p.RemoveLastVal(1);
      else if (op == 2)
        p.Reset(static_cast<unsigned short>(n));
      else
        p.Add(op < 10 ? pool[gen() % pool.size()] : static_cast<float>(static_cast<int>(gen() % 9) - 4));
      float lo = 0;
      float hi = 0;
      p.FindMin(&lo);
      p.FindMax(&hi);
      if (p.m_nCnt == 0) continue;
      ASSERT_PRED2(SameBits, lo, scan(p, true)) << "N " << n << ", step " << i;
      ASSERT_PRED2(SameBits, hi, scan(p, false)) << "N " << n << ", step " << i;
    }
  }
}

}  // namespace
}  // namespace karvel
