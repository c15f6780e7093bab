#include <gtest/gtest.h>

#include <vector>

#include "karvel/calc/CalcPackLineOp.h"

namespace karvel {
namespace {

struct Bar {
  int result;
  float out;
};

// Defines `op` and feeds `values`; the result and output of every bar (the
// output -7 where the bar wrote none).
std::vector<Bar> Feed(CalcPackLineOp& op, const char* def, std::vector<float> par, const std::vector<float>& values,
                      int barLen = 0) {
  par.resize(5);
  CString err;
  EXPECT_EQ(op.InitLineOp(def, par.data(), "T", barLen, 0, nullptr, err), 0) << static_cast<const char*>(err);
  std::vector<Bar> bars;
  for (const float v : values) {
    float out = -7;
    const int result = op.AddEnvVal(v, &out);
    bars.push_back({result, out});
  }
  return bars;
}

TEST(LineOpPivot, AHighIsConfirmedTheRightWindowAfterIt) {
  CalcPackLineOp op;
  const std::vector<Bar> bars = Feed(op, "Pivot", {2, 0, 0}, {5, 6, 8, 6, 5, 4});
  for (int i : {2, 3, 5}) EXPECT_EQ(bars[static_cast<std::size_t>(i)].result, 0) << "bar " << i;
  EXPECT_EQ(bars[4].result, 1);
  EXPECT_EQ(bars[4].out, 8);
  const CalcPackIdxPt* high = op.GetLastEnvPt();
  ASSERT_NE(high, nullptr);
  EXPECT_EQ(high->m_nPtIdx, 2);
  EXPECT_EQ(high->m_nPtFlg, CalcPackIdxPt::kPivMax);
  EXPECT_EQ(op.GetEnvPt(0)->m_nPtFlg, 0x31);

  CalcPackLineOp lowSide;
  const std::vector<Bar> filtered = Feed(lowSide, "Pivot/Low", {2, 0, 0}, {5, 6, 8, 6, 5, 4});
  EXPECT_EQ(filtered[4].result, 0);
  EXPECT_EQ(filtered[4].out, 8) << "the output is written even when a filter drops the result";
  EXPECT_EQ(lowSide.GetNumEnvPt(), 2);
}

TEST(LineOpPivot, TheSameLevelIsNotRecordedTwice) {
  CalcPackLineOp op;
  // The flat 9s after the high of 9 are lows of the same level.
  Feed(op, "Pivot", {1, 0, 0}, {5, 9, 6, 9, 9, 9, 12});
  std::vector<float> levels;
  for (int i = 0; i < op.GetNumEnvPt(); ++i) levels.push_back(op.GetEnvPt(i)->m_fPtVal);
  EXPECT_EQ(levels, (std::vector<float>{5, 9, 6, 9}));
  CalcPackLineOp flat;
  Feed(flat, "Pivot", {1, 0, 0}, {5, 5, 5, 5});
  EXPECT_EQ(flat.GetNumEnvPt(), 1);
}

TEST(LineOpPivot, ConfirmationFixesTheLowAndTheHighestHighBefore) {
  CalcPackLineOp op;
  // A high of 10 at bar 1; a low of 8, 2 below it: significant, not
  // confirmed; a high of 11, 3 above the low: confirmed, and the lowest low
  // since the high of 10 with it; a low of 7, 4 below: confirmed.
  const std::vector<Bar> bars = Feed(op, "Pivot", {1, 0, 3}, {9, 10, 8, 11, 7, 9});
  ASSERT_EQ(op.GetNumEnvPt(), 5);
  EXPECT_EQ(bars[3].result, 1);
  EXPECT_EQ(op.GetEnvPt(2)->m_fPtVal, 8);
  EXPECT_EQ(op.GetEnvPt(2)->m_nPtFlg, CalcPackIdxPt::kPivMin | CalcPackIdxPt::kFix);
  EXPECT_EQ(op.GetEnvPt(4)->m_nPtFlg, CalcPackIdxPt::kPivMin | CalcPackIdxPt::kFix);
  EXPECT_EQ(op.GetEnvPt(3)->m_nPtFlg, CalcPackIdxPt::kPivMax | CalcPackIdxPt::kFix);
  EXPECT_EQ(op.GetEnvPt(1)->m_nPtFlg & CalcPackIdxPt::kFix, 0);
}

TEST(LineOpPivot, NeighboursWithoutAValueAdmitOnlyLows) {
  CalcPackLineOp op;
  // Bar 1 is a low with one left neighbour before the series; bar 4 has no
  // value (no candidate); bar 6 is a low beside it; bar 5 no high beside it.
  const std::vector<Bar> bars = Feed(op, "Pivot", {2, 1, 0}, {5, 1, 3, 4, 1e9f, 9, 2, 8});
  ASSERT_EQ(op.GetNumEnvPt(), 3);
  EXPECT_EQ(op.GetEnvPt(1)->m_nPtIdx, 1);
  EXPECT_EQ(op.GetEnvPt(2)->m_nPtIdx, 6);
  EXPECT_EQ(op.GetEnvPt(2)->m_nPtFlg, CalcPackIdxPt::kPivMin);
  for (std::size_t i = 0; i < bars.size(); ++i) EXPECT_EQ(bars[i].result, i == 2 || i == 7 ? 1 : 0) << "bar " << i;
  EXPECT_EQ(bars[7].out, 2);
}

TEST(LineOpPivot, AngleWithoutABarLengthDividesByNothing) {
  CalcPackLineOp op;
  const std::vector<Bar> bars = Feed(op, "Pivot/Angle", {1, 0, 1, 1}, {5, 6, 8, 6}, 0);
  EXPECT_EQ(bars[3].result, 0);
  CalcPackLineOp minutes;
  const std::vector<Bar> timed = Feed(minutes, "Pivot/Angle", {1, 0, 1, 1}, {5, 6, 8, 6}, 60);
  EXPECT_EQ(timed[3].result, 1);
  EXPECT_EQ(timed[3].out, 8);
}

TEST(LineOpAccu, RunsAndTheirLinkedFacts) {
  CalcPackLineOp turning;
  Feed(turning, "Accu", {0, 0}, {1, 2, -1});
  EXPECT_EQ(turning.m_fState[5], -1) << "the trigger on the bar where the run turns";
  CalcPackLineOp synced;
  Feed(synced, "Accu/Sync", {0, 1}, {1, 2});
  EXPECT_EQ(synced.m_fState[5], 1);
  EXPECT_EQ(synced.m_fState[7], 1) << "each bar starts a run while the signal is set";

  CalcPackLineOp op;
  const std::vector<Bar> bars = Feed(op, "Accu", {0, 0}, {1, 2, -1, -3});
  std::vector<float> sums;
  for (const Bar& b : bars) sums.push_back(b.out);
  EXPECT_EQ(sums, (std::vector<float>{1, 3, -1, -4}));
  EXPECT_EQ(op.m_fState[3], 2);
  EXPECT_EQ(op.m_fState[4], 3);
  EXPECT_EQ(op.m_fState[5], 0) << "the trigger lasts one bar";

  struct Case {
    const char* def;
    int result;
    float out;
  } linked[] = {{"Accu/Avg/Last", 1, 1.5f}, {"Accu/Avg", 1, -2},     {"Accu/Cnt", 1, -2}, {"Accu/Cnt/Last", 1, 2},
                {"Accu/Diff", 1, -2},       {"Accu/Trigger", 0, -7}, {"Accu", 1, -4},     {"Accu/Last", 1, 3}};
  for (const Case& c : linked) {
    CalcPackLineOp follower;
    CString err;
    float par[5] = {};
    ASSERT_EQ(follower.InitLineOp(c.def, par, "F", 0, 0, nullptr, err), 0);
    follower.m_pLink = &op;
    float out = -7;
    EXPECT_EQ(follower.AddEnvVal(0, &out), c.result) << c.def;
    EXPECT_EQ(out, c.out) << c.def;
    EXPECT_EQ(follower.GetNumEnvVal(), 0);
  }

  CalcPackLineOp slow;
  const std::vector<Bar> kept = Feed(slow, "Accu", {0, 5}, {1, 2, -1});
  EXPECT_EQ(kept[2].out, 2) << "a move below the minimum deviation does not turn the run";
}

TEST(LineOpZeroCross, Crossings) {
  struct Case {
    const char* def;
    std::vector<float> values;
    int result;
    float out;
  } cases[] = {{"ZeroCross", {-1, -1, 2}, 1, 2},         {"ZeroCross", {1, 0, -2}, 1, -2},
               {"ZeroCross", {1, 1, 1}, 0, -7},          {"ZeroCross/IncludeZero", {-1, -1, -0.0005f}, 1, -0.0005f},
               {"ZeroCross", {-1, -1, -0.0005f}, 0, -7}, {"ZeroCross/Negative", {-1, -1, 2}, 0, -7},
               {"ZeroCross", {-1, 1e9f, 3}, 1, 3}};
  for (const Case& c : cases) {
    CalcPackLineOp op;
    const std::vector<Bar> bars = Feed(op, c.def, {}, c.values);
    EXPECT_EQ(bars.back().result, c.result) << c.def;
    EXPECT_EQ(bars.back().out, c.out) << c.def;
  }
}

TEST(LineOpRegression, ProjectsTheWindowOneBarOn) {
  CalcPackLineOp op;
  const std::vector<Bar> bars = Feed(op, "Regression", {1, 3}, {0, 1, 2, 3, 4, 5});
  EXPECT_EQ(bars[4].result, 0);
  EXPECT_EQ(bars[5].result, 1);
  EXPECT_FLOAT_EQ(bars[5].out, 3);

  // Far into a long series the fit is as good as at its start.
  CalcPackLineOp late;
  std::vector<float> ramp;
  for (int i = 0; i < 300000; ++i) ramp.push_back(static_cast<float>(i % 1000) * 0.5f + 7);
  const std::vector<Bar> longRun = Feed(late, "Regression", {2, 20}, ramp);
  EXPECT_EQ(longRun.back().result, 1);
  EXPECT_NEAR(longRun.back().out, static_cast<float>((299999 - 19) % 1000) * 0.5f + 7, 1e-2);
}

TEST(LineOpLinkedPivots, LastAndNthLastPivots) {
  CalcPackLineOp source;
  Feed(source, "Pivot", {1, 0, 0}, {5, 9, 4, 8, 3, 7});
  struct Case {
    const char* def;
    float skip;
    int result;
    float out;
  } cases[] = {{"LastPivot/High", 0, 1, 8},
               {"LastPivot/High", 1, 1, 9},
               {"LastPivot/Low/Index", 0, 1, 4},
               {"LastPivot/High/Low", 1, 1, 8},
               {"LastPivot/Low", 5, 0, -7}};
  for (const Case& c : cases) {
    CalcPackLineOp follower;
    CString err;
    float par[5] = {c.skip};
    ASSERT_EQ(follower.InitLineOp(c.def, par, "F", 0, 0, nullptr, err), 0);
    follower.m_pLink = &source;
    float out = -7;
    EXPECT_EQ(follower.AddEnvVal(0, &out), c.result) << c.def << " " << c.skip;
    EXPECT_EQ(out, c.out) << c.def << " " << c.skip;
  }
}

}  // namespace
}  // namespace karvel
