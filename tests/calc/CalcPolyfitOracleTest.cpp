// Polynomial fits of order 1 to 10 over windows of float prices against
// numpy.polyfit (double precision, on the same float data). The regression
// solves float normal equations, so its fitted values drift from the
// reference as the order grows: with x as the bar number (0 .. n-1) orders up
// to 3 stay within a few parts in 100,000; with x scaled to -1 .. 1 every
// order to 10 works, within the tolerance of its row.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "karvel/calc/CalcPackRegr.h"
#include "support/PolyfitOracle.h"
#include "tests/calc/PriceSeries.h"

namespace karvel {
namespace {

struct FitCase {
  int order;
  bool scaled;       // x from -1 to 1, else the bar number
  double tolerance;  // largest relative difference of a fitted value
};

class CalcPolyfitOracle : public testing::Test {
 protected:
  static void SetUpTestSuite() { s_missing = new std::string(test::PolyfitOracleMissing()); }
  static void TearDownTestSuite() {
    delete s_missing;
    s_missing = nullptr;
  }
  static std::string* s_missing;
};
std::string* CalcPolyfitOracle::s_missing = nullptr;

TEST_F(CalcPolyfitOracle, FittedValuesOverMovingWindows) {
  if (!s_missing->empty()) GTEST_SKIP() << *s_missing;
  const std::vector<FitCase> cases{{1, false, 5e-6}, {2, false, 2e-5}, {3, false, 1e-4}, {1, true, 2e-6},
                                   {2, true, 5e-6},  {3, true, 1e-5},  {4, true, 2e-5},  {5, true, 4e-5},
                                   {6, true, 1e-4},  {7, true, 2e-4},  {8, true, 1e-3},  {9, true, 1e-3},
                                   {10, true, 5e-3}};
  const test::PriceSeries series = test::MakePriceSeries(4000, 31);
  std::vector<test::PolyfitWindow> windows;
  std::vector<std::size_t> caseOf;
  for (std::size_t c = 0; c < cases.size(); ++c) {
    for (int n : {20, 50, 200}) {
      for (std::size_t start = 0; start + 200 <= series.close.size(); start += 613) {
        test::PolyfitWindow w;
        w.order = cases[c].order;
        for (int i = 0; i < n; ++i) {
          w.x.push_back(cases[c].scaled ? static_cast<float>(2.0 * i / (n - 1) - 1) : static_cast<float>(i));
          w.y.push_back(series.close[start + static_cast<std::size_t>(i)]);
        }
        windows.push_back(std::move(w));
        caseOf.push_back(c);
      }
    }
  }
  std::string error;
  const auto reference = test::PolyfitOracle(windows, error);
  ASSERT_EQ(error, "");
  std::vector<double> worst(cases.size(), 0);
  for (std::size_t k = 0; k < windows.size(); ++k) {
    const test::PolyfitWindow& w = windows[k];
    ASSERT_EQ(reference[k].size(), w.x.size()) << "numpy refused window " << k;
    CalcPackRegr r;
    r.SetMaxOrder(w.order);
    for (std::size_t i = 0; i < w.x.size(); ++i) r.AddXY(w.x[i], w.y[i]);
    ASSERT_EQ(r.Recalc(), 0) << "order " << w.order << ", " << w.x.size() << " bars";
    for (std::size_t i = 0; i < w.x.size(); ++i) {
      float fitted = 0;
      ASSERT_EQ(r.CalcPoint(w.x[i], &fitted), 1);
      worst[caseOf[k]] = std::max(worst[caseOf[k]], std::fabs(fitted - reference[k][i]) / std::fabs(reference[k][i]));
    }
  }
  for (std::size_t c = 0; c < cases.size(); ++c)
    EXPECT_LE(worst[c], cases[c].tolerance)
        << "order " << cases[c].order << (cases[c].scaled ? " (x -1 .. 1)" : " (x bar number)");
}

TEST_F(CalcPolyfitOracle, MovingRegressionMatchesTheWindowFit) {
  if (!s_missing->empty()) GTEST_SKIP() << *s_missing;
  // AddXYStack over rings of 30 points refits the last 30 at every bar and
  // evaluates the fit at the newest x. x counts the bars modulo 30 (a fit
  // does not care for the order of its points), so every window has the same
  // small x values (x growing without bound would leave float precision
  // behind: the normal equations of x far from 0 are badly conditioned).
  const test::PriceSeries series = test::MakePriceSeries(400, 32);
  CalcPackRegr r;
  r.SetMaxOrder(2);
  r.SetScope(30);
  std::vector<test::PolyfitWindow> windows;
  std::vector<float> ours;
  std::vector<float> xs;
  for (int bar = 0; bar < 400; ++bar) {
    const float x = static_cast<float>(bar % 30) / 10.0f;
    xs.push_back(x);
    float out = 0;
    const int rc = r.AddXYStack(x, series.close[static_cast<std::size_t>(bar)], &out, 0);
    if (bar < 29) continue;
    ASSERT_EQ(rc, 1) << "bar " << bar;
    test::PolyfitWindow w;
    w.order = 2;
    w.x.assign(xs.end() - 30, xs.end());
    w.y.assign(series.close.begin() + bar - 29, series.close.begin() + bar + 1);
    windows.push_back(std::move(w));
    ours.push_back(out);
  }
  std::string error;
  const auto reference = test::PolyfitOracle(windows, error);
  ASSERT_EQ(error, "");
  for (std::size_t k = 0; k < windows.size(); ++k)
    ASSERT_NEAR(ours[k], reference[k].back(), 2e-5 * reference[k].back()) << "window " << k;
}

}  // namespace
}  // namespace karvel
