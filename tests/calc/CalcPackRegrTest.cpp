// The polynomial regression: fits, evaluation, the moving regression over
// its stacks, the channel of an order-1 line, singular systems and copies.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "karvel/calc/CalcPackRegr.h"

namespace karvel {
namespace {

void Fit(CalcPackRegr& r, int order, const std::vector<std::pair<float, float>>& points) {
  r.Reset();
  r.SetMaxOrder(order);
  for (const auto& [x, y] : points) r.AddXY(x, y);
}

TEST(CalcPackRegr, FitsAndEvaluates) {
  CalcPackRegr r;
  EXPECT_EQ(r.GetMaxOrder(), 2);
  Fit(r, 1, {{0, 1}, {1, 3}, {2, 5}});
  EXPECT_EQ(r.GetNumVal(), 3);
  float out = 0;
  EXPECT_EQ(r.CalcPoint(3, &out), 0);  // not solved yet: the offset only
  EXPECT_EQ(out, 0);
  ASSERT_EQ(r.Recalc(), 0);
  EXPECT_FLOAT_EQ(r.m_fCoef[0], 1);
  EXPECT_FLOAT_EQ(r.m_fCoef[1], 2);
  ASSERT_EQ(r.CalcPoint(3, &out), 1);
  EXPECT_FLOAT_EQ(out, 7);
  r.SetOffset(10);
  r.CalcPoint(3, &out);
  EXPECT_FLOAT_EQ(out, 17);
  r.AddXY(4, 9);  // a new point: unsolved again
  EXPECT_EQ(r.CalcPoint(3, &out), 0);
  EXPECT_EQ(out, 10);

  Fit(r, 2, {{-1, 1}, {0, 0}, {1, 1}});
  ASSERT_EQ(r.Recalc(), 0);
  EXPECT_NEAR(r.m_fCoef[0], 0, 1e-6);
  EXPECT_NEAR(r.m_fCoef[1], 0, 1e-6);
  EXPECT_FLOAT_EQ(r.m_fCoef[2], 1);

  r.SetMaxOrder(0);
  r.SetMaxOrder(11);
  EXPECT_EQ(r.GetMaxOrder(), 2);
  r.Reset();
  EXPECT_EQ(r.Recalc(), -1);
  r.m_nMaxOrder = -1;
  r.AddXY(1, 1);
  EXPECT_EQ(r.Recalc(), -2);
}

TEST(CalcPackRegr, SingularSystemsFail) {
  struct Row {
    int order;
    std::vector<std::pair<float, float>> points;
  };
  // Fewer distinct x than coefficients, whether or not rounding leaves the
  // pivots exactly 0 (all x 0.1 does not), and sums beyond float range.
  for (const Row& row :
       {Row{1, {{2, 1}, {2, 2}, {2, 3}}}, Row{1, {{0, 1}, {0, 5}}}, Row{2, {{0, 1}, {1, 2}, {1, 3}}}, Row{1, {{2, 7}}},
        Row{1, {{0.1f, 1}, {0.1f, 2}, {0.1f, 6}}}, Row{3, {{1, 1}, {5, 2}, {1, 3}, {5, 4}, {9, 0}}},
        Row{3, {{1e20f, 1}, {2e20f, 2}, {3e20f, 3}, {4e20f, 4}}}}) {
    CalcPackRegr r;
    Fit(r, row.order, row.points);
    EXPECT_EQ(r.Recalc(), -3) << "order " << row.order << ", " << row.points.size() << " points";
    float out = 1;
    EXPECT_EQ(r.CalcPoint(0, &out), 0);
    EXPECT_EQ(out, 0);
  }
}

TEST(CalcPackRegr, MovingRegressionOverItsStacks) {
  CalcPackRegr r;
  r.SetMaxOrder(1);
  float out = 0;
  EXPECT_EQ(r.AddXYStack(1, 2, &out, 0), 0);
  EXPECT_EQ(out, kCalcNoValue);
  r.SetScope(3);
  ASSERT_EQ(r.HasStacks(), 1);
  for (float x : {1.0f, 2.0f, 3.0f}) r.AddXYStack(x, 2 * x, &out, 0);
  // A line through (2, 4), (3, 6), (4, 8) once (1, 2) has left the ring.
  r.m_pStackY->SetStackVal(0, 2);  // (1, 0): a fit that still held it would bend
  ASSERT_EQ(r.AddXYStack(4, 8, &out, 0), 1);
  EXPECT_EQ(r.GetNumVal(), 3);
  EXPECT_FLOAT_EQ(out, 8);
  ASSERT_EQ(r.AddXYStack(5, 11, &out, 1), 1);  // (4, 8), (5, 11) only
  EXPECT_EQ(r.GetNumVal(), 2);
  EXPECT_FLOAT_EQ(out, 11);
  // Every point left out: 1 with the marker; one point: no fit yet, 0 and
  // still the marker.
  EXPECT_EQ(r.AddXYStack(6, 1, &out, 5), 1);
  EXPECT_EQ(out, kCalcNoValue);
  EXPECT_EQ(r.AddXYStack(8, 1, &out, 2), 0);
  EXPECT_EQ(out, kCalcNoValue);
  r.SetScope(0);
  EXPECT_EQ(r.HasStacks(), 0);
  r.SetScope(2000000);  // the x stack cannot be sized: no stacks
  EXPECT_EQ(r.m_pStackX, nullptr);
}

TEST(CalcPackRegr, ChannelAroundTheLine) {
  CalcPackRegr r;
  Fit(r, 1, {{0, 0}, {1, 1}, {2, 2}});
  ASSERT_EQ(r.Recalc(), 0);
  for (const CalcPackRegrRange& rec : {CalcPackRegrRange{0, -1, 0.5f}, CalcPackRegrRange{1, 0.5f, 3},
                                       CalcPackRegrRange{2, kCalcNoValue, kCalcNoValue}})
    r.m_arrRange.Add(new CalcPackRegrRange(rec));
  EXPECT_EQ(r.CalcRange("Triangle"), 3);
  EXPECT_FLOAT_EQ(r.m_fRangeHi, 2);
  EXPECT_FLOAT_EQ(r.m_fRangeLo, -1);
  EXPECT_EQ(r.CalcRange(nullptr), 3);
  r.SetMaxOrder(2);
  EXPECT_EQ(r.CalcRange("Triangle"), -1);
  // An unsolved fit evaluates no record.
  r.SetMaxOrder(1);
  r.AddXY(3, 3);
  EXPECT_EQ(r.CalcRange(""), 0);
  EXPECT_EQ(r.m_fRangeHi, 0);
  r.Reset();  // frees the records
  EXPECT_EQ(r.m_arrRange.GetSize(), 0);
}

TEST(CalcPackRegr, CopyTakesTheFitOnly) {
  CalcPackRegr src;
  src.SetScope(4);
  src.SetOffset(1);
  Fit(src, 1, {{0, 1}, {1, 3}});
  src.Recalc();
  src.m_arrRange.Add(new CalcPackRegrRange{});
  CalcPackRegr dst;
  dst.SetScope(2);
  dst.m_arrRange.Add(new CalcPackRegrRange{});
  dst.Copy(&src);
  EXPECT_EQ(dst.HasStacks(), 0);
  EXPECT_EQ(dst.m_arrRange.GetSize(), 0);
  EXPECT_EQ(dst.GetMaxOrder(), 1);
  float a = 0;
  float b = 0;
  ASSERT_EQ(dst.CalcPoint(2, &a), 1);
  src.CalcPoint(2, &b);
  EXPECT_EQ(a, b);
  EXPECT_FLOAT_EQ(a, 6);
  dst.Copy(&dst);
  dst.Copy(nullptr);
  EXPECT_EQ(dst.GetNumVal(), 2);
}

}  // namespace
}  // namespace karvel
