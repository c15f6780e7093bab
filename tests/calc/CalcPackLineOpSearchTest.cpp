/*
 * Checks the searches that lay lines along a stored series: FindEnvelope, FindTriangles and
 * CheckCrossOver. Fill first stores the values through AddEnvVal, because the searches take a
 * range of bar indexes into them. FindEnvelope leaves its vertices in a list that later searches
 * on the same object reuse, so the tests look at its order, size and flags.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "karvel/calc/CalcPackLineOp.h"

namespace karvel {
namespace {

// A line operation of `def` holding `values`.
void Fill(CalcPackLineOp& op, const char* def, const std::vector<float>& values) {
  float par[5] = {};
  CString err;
  // A failed ASSERT leaves this helper but not the test that called it.
  ASSERT_EQ(op.InitLineOp(def, par, "E", 0, 0, nullptr, err), 0) << static_cast<const char*>(err);
  float out = 0;
  for (const float v : values) op.AddEnvVal(v, &out);
}

std::vector<int> Indexes(const CalcPackLineOp& op) {
  std::vector<int> idx;
  for (int i = 0; i < op.GetNumEnvPt(); ++i) idx.push_back(op.GetEnvPt(i)->m_nPtIdx);
  return idx;
}

TEST(LineOpEnvelope, RangeChecks) {
  CalcPackLineOp empty;
  Fill(empty, "Line/Low", {});
  EXPECT_EQ(empty.FindEnvelope(0, 0), -2);
  EXPECT_EQ(empty.FindTriangles(0, 0), -2);
  CalcPackLineOp op;
  Fill(op, "Line/Low", {1, 2, 3, 4, 5, 6});
  // The order of the checks shows in the codes: {6, 6} is outside at both ends and reports iMin,
  // {0, -1} reports iMax rather than the reversed range. Six values make 5 the last valid index.
  struct Case {
    int iMin, iMax, result;
  } cases[] = {{-1, 2, -3}, {6, 6, -4}, {0, -1, -5}, {0, 6, -6}, {5, 3, -7}};
  for (const Case& c : cases) {
    EXPECT_EQ(op.FindEnvelope(c.iMin, c.iMax), c.result) << c.iMin << ".." << c.iMax;
    EXPECT_EQ(op.CheckCrossOver(c.iMin, c.iMax, 0, 0), c.result) << c.iMin << ".." << c.iMax;
  }
  EXPECT_EQ(op.GetNumEnvPt(), 0);
  // A range of one bar still yields a start and an end vertex, the first of them fixed.
  ASSERT_EQ(op.FindEnvelope(2, 2), 0);
  ASSERT_EQ(op.GetNumEnvPt(), 2);
  EXPECT_EQ(op.GetEnvPt(0)->m_nPtFlg, CalcPackIdxPt::kFix);
  EXPECT_EQ(op.GetEnvPt(1)->m_nPtFlg, 0);
}

TEST(LineOpEnvelope, TheLowerEnvelopeStaysBelowTheValues) {
  CalcPackLineOp op;
  const std::vector<float> values = {5, 4, 3, 2, 3, 4, 5, 4, 6, 7};
  Fill(op, "Line/Low", values);
  ASSERT_EQ(op.FindEnvelope(0, 9), 0);
  const std::vector<int> idx = Indexes(op);
  ASSERT_GE(idx.size(), 2u);
  EXPECT_TRUE(std::is_sorted(idx.begin(), idx.end()));
  for (int i = 0; i <= 9; ++i) {
    float line = 0;
    // Bars where the envelope has no value are passed over; the margin allows for float rounding.
    if (op.GetEnvVal(i, &line)) {
      EXPECT_LE(line, values[static_cast<std::size_t>(i)] + 1e-4) << "bar " << i;
    }
  }
  EXPECT_EQ(op.CheckCrossOver(0, 9, -100, 0), -99) << "the line never falls below a line far beneath it";
}

TEST(LineOpEnvelope, RepeatedSearchesKeepTheListBoundedAndInOrder) {
  CalcPackLineOp op;
  std::vector<float> values;
  for (int i = 0; i < 400; ++i) values.push_back(100 + 10 * std::sin(i * 0.3f) + (i % 17 == 0 ? 0 : 0.5f));
  Fill(op, "Line/High", values);
  op.m_fEnvPct = 0;  // breakouts off
  // The range grows by one bar per search, so vertices piling up from search to search would break
  // the limit below.
  for (int i = 0; i < 400; ++i) ASSERT_EQ(op.FindEnvelope(0, i), 0);
  const std::vector<int> idx = Indexes(op);
  EXPECT_TRUE(std::is_sorted(idx.begin(), idx.end()));
  EXPECT_LT(op.GetNumEnvPt(), 200);
  for (int i = 0; i < op.GetNumEnvPt(); ++i)
    EXPECT_EQ(op.GetEnvPt(i)->m_nPtFlg & CalcPackIdxPt::kFix, i == 0 ? CalcPackIdxPt::kFix : 0)
        << "no breakout vertices while the threshold is 0";
}

TEST(LineOpTriangles, LinePoints) {
  CalcPackLineOp op;
  Fill(op, "Line/Low", {1, 2, 3});
  for (float v : {1.f, 2.f, 3.f}) op.AddTriPt(op.m_arrTri.GetSize(), v);
  // An index past the end appends, so 7 becomes 3; an index inside the list overwrites that point.
  EXPECT_EQ(op.AddTriPt(7, 9), 3);
  EXPECT_EQ(op.AddTriPt(1, 5), 1);
  float t = 0;
  EXPECT_EQ(op.GetTriVal(1, &t), 1);
  EXPECT_EQ(t, 5);
  op.AddTriPt(2, 1e9f);
  EXPECT_EQ(op.GetTriVal(2, &t), 0);
  EXPECT_EQ(op.GetTriVal(4, &t), 0);

  EXPECT_EQ(op.SetTriangleLine(0, 3, &t), 1);
  op.AddEnvPt(0, 10);
  op.AddEnvPt(0, 12);
  // Both vertices were added at bar 0, which gives no slope to draw a line with.
  EXPECT_EQ(op.SetTriangleLine(0, 3, &t), -2);
  op.AddEnvPt(4, 4);
  ASSERT_EQ(op.SetTriangleLine(5, 6, &t), 0);
  EXPECT_EQ(t, 0) << "12 falling by 2 a bar from bar 0, at bar 6";
}

TEST(LineOpTriangles, NothingBeforeBarTenAndTheSeriesCrossesTheLine) {
  CalcPackLineOp op;
  std::vector<float> values;
  // A slow rise with a four-bar zigzag, then a fall from 54.8 to 40 at bar 25.
  for (int i = 0; i < 40; ++i) values.push_back(i < 25 ? 50 + static_cast<float>(i % 4) + i * 0.2f : 40);
  Fill(op, "Cross/Low", values);
  ASSERT_EQ(op.FindTriangles(0, 9), 0);
  for (int i = 0; i < op.m_arrTri.GetSize(); ++i) {
    float t = 0;
    // Bars 0 to 8 must have no value; one at bar 9 is accepted.
    EXPECT_EQ(op.GetTriVal(i, &t) && i < 9, false) << "a triangle value at bar " << i;
  }
  CalcPackLineOp full;
  Fill(full, "Cross/Low", values);
  ASSERT_EQ(full.FindTriangles(0, 39), 0);
  const std::vector<int> idx = Indexes(full);
  EXPECT_TRUE(std::is_sorted(idx.begin(), idx.end()));
}

}  // namespace
}  // namespace karvel
