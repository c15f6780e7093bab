/*
 * Runs CalcPackLineOp from definition strings over short hand-made series and checks what each bar
 * gives. Feed initialises an op and pushes the values through AddEnvVal; the tests then look at
 * the results, the outputs, the recorded points and the op's own state. For linked definitions a
 * source op is fed first, a second op is initialised and pointed at it through m_pLink, and a call
 * of AddEnvVal on the second asks about the first. Outputs are preset to -7 so that a call that
 * writes nothing shows, and 1e9f stands for a bar without a value.
 */
#include <gtest/gtest.h>

#include <vector>

#include "karvel/calc/CalcPackLineOp.h"
#include "tests/calc/LinkedPivotRuns.h"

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
  // Pads the list with zeros, so a test names only the parameters it needs and even an empty list
  // hands InitLineOp five floats.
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

// With a window of 2 and a second parameter of 0, the right window is 2 as well: the high of 8 at
// bar 2 is known only at bar 4, once 6 and 5 have followed it.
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
  // The first point stands for the start of the series and is high, low and fixed at once.
  EXPECT_EQ(op.GetEnvPt(0)->m_nPtFlg, 0x31);

  CalcPackLineOp lowSide;
  const std::vector<Bar> filtered = Feed(lowSide, "Pivot/Low", {2, 0, 0}, {5, 6, 8, 6, 5, 4});
  EXPECT_EQ(filtered[4].result, 0);
  EXPECT_EQ(filtered[4].out, 8) << "the output is written even when a filter drops the result";
  // The start point and the high of 8: the filter drops the result, not the recording of the
  // point.
  EXPECT_EQ(lowSide.GetNumEnvPt(), 2);
}

TEST(LineOpPivot, TheSameLevelIsNotRecordedTwice) {
  CalcPackLineOp op;
  // The flat 9s after the high of 9 are lows of the same level.
  Feed(op, "Pivot", {1, 0, 0}, {5, 9, 6, 9, 9, 9, 12});
  std::vector<float> levels;
  for (int i = 0; i < op.GetNumEnvPt(); ++i) levels.push_back(op.GetEnvPt(i)->m_fPtVal);
  // 5 is the start, 9 and 6 are bars 1 and 2, and the last 9 is the high at bar 3. Bar 5, with 9
  // before it and 12 after, would be a low at 9 again and adds nothing.
  EXPECT_EQ(levels, (std::vector<float>{5, 9, 6, 9}));
  CalcPackLineOp flat;
  Feed(flat, "Pivot", {1, 0, 0}, {5, 5, 5, 5});
  // Only the start point; a flat series never leaves its level.
  EXPECT_EQ(flat.GetNumEnvPt(), 1);
}

TEST(LineOpPivot, ConfirmationFixesTheLowAndTheHighestHighBefore) {
  CalcPackLineOp op;
  // A high of 10 at bar 1; a low of 8, 2 below it: significant, not
  // confirmed; a high of 11, 3 above the low: confirmed, and the lowest low
  // since the high of 10 with it; a low of 7, 4 below: confirmed.
  const std::vector<Bar> bars = Feed(op, "Pivot", {1, 0, 3}, {9, 10, 8, 11, 7, 9});
  // The start point and one turn at each of bars 1 to 4, so a point's number equals its bar here.
  // The closing 9 is needed to make the 7 at bar 4 a low.
  ASSERT_EQ(op.GetNumEnvPt(), 5);
  EXPECT_EQ(bars[3].result, 1);
  EXPECT_EQ(op.GetEnvPt(2)->m_fPtVal, 8);
  // The rise from 8 to 11 is exactly the third parameter, 3, so a move equal to the minimum is
  // enough.
  EXPECT_EQ(op.GetEnvPt(2)->m_nPtFlg, CalcPackIdxPt::kPivMin | CalcPackIdxPt::kFix);
  EXPECT_EQ(op.GetEnvPt(4)->m_nPtFlg, CalcPackIdxPt::kPivMin | CalcPackIdxPt::kFix);
  EXPECT_EQ(op.GetEnvPt(3)->m_nPtFlg, CalcPackIdxPt::kPivMax | CalcPackIdxPt::kFix);
  // The moves on both sides of the 10, up 1 from 9 and down 2 to 8, stay under 3.
  EXPECT_EQ(op.GetEnvPt(1)->m_nPtFlg & CalcPackIdxPt::kFix, 0);
}

TEST(LineOpPivot, NeighboursWithoutAValueAdmitOnlyLows) {
  CalcPackLineOp op;
  // Bar 1 is a low with one left neighbour before the series; bar 4 has no
  // value (no candidate); bar 6 is a low beside it; bar 5 no high beside it.
  const std::vector<Bar> bars = Feed(op, "Pivot", {2, 1, 0}, {5, 1, 3, 4, 1e9f, 9, 2, 8});
  // The start point and the two lows. The 9 at bar 5 is missing although it tops both 4 and 2,
  // because bar 4, inside its left window of 2, has no value.
  ASSERT_EQ(op.GetNumEnvPt(), 3);
  EXPECT_EQ(op.GetEnvPt(1)->m_nPtIdx, 1);
  EXPECT_EQ(op.GetEnvPt(2)->m_nPtIdx, 6);
  EXPECT_EQ(op.GetEnvPt(2)->m_nPtFlg, CalcPackIdxPt::kPivMin);
  // The second parameter sets a right window of 1, so the lows at bars 1 and 6 are reported at
  // bars 2 and 7.
  for (std::size_t i = 0; i < bars.size(); ++i) EXPECT_EQ(bars[i].result, i == 2 || i == 7 ? 1 : 0) << "bar " << i;
  EXPECT_EQ(bars[7].out, 2);
}

// An angle needs a time per bar. With a bar length of 0 there is none, and the high of 8 must end
// in no result, not in a division by zero.
TEST(LineOpPivot, AngleWithoutABarLengthDividesByNothing) {
  CalcPackLineOp op;
  const std::vector<Bar> bars = Feed(op, "Pivot/Angle", {1, 0, 1, 1}, {5, 6, 8, 6}, 0);
  EXPECT_EQ(bars[3].result, 0);
  CalcPackLineOp minutes;
  // Series and parameters are the same as above; the bar length of 60 alone brings the result
  // back.
  const std::vector<Bar> timed = Feed(minutes, "Pivot/Angle", {1, 0, 1, 1}, {5, 6, 8, 6}, 60);
  EXPECT_EQ(timed[3].result, 1);
  EXPECT_EQ(timed[3].out, 8);
}

TEST(LineOpAccu, RunsAndTheirLinkedFacts) {
  CalcPackLineOp turning;
  Feed(turning, "Accu", {0, 0}, {1, 2, -1});
  EXPECT_EQ(turning.m_fState[5], -1) << "the trigger on the bar where the run turns";
  CalcPackLineOp synced;
  // 1 and 2 have the same sign, so without Sync the second bar would only extend the run and leave
  // the trigger at 0.
  Feed(synced, "Accu/Sync", {0, 1}, {1, 2});
  EXPECT_EQ(synced.m_fState[5], 1);
  EXPECT_EQ(synced.m_fState[7], 1) << "each bar starts a run while the signal is set";

  CalcPackLineOp op;
  const std::vector<Bar> bars = Feed(op, "Accu", {0, 0}, {1, 2, -1, -3});
  std::vector<float> sums;
  for (const Bar& b : bars) sums.push_back(b.out);
  // A change of sign starts a new sum: 1, 1 + 2 = 3, then -1 afresh, and -1 - 3 = -4.
  EXPECT_EQ(sums, (std::vector<float>{1, 3, -1, -4}));
  // The finished run is kept beside the current one: two bars with the sum 3. The Last definitions
  // below read it.
  EXPECT_EQ(op.m_fState[3], 2);
  EXPECT_EQ(op.m_fState[4], 3);
  EXPECT_EQ(op.m_fState[5], 0) << "the trigger lasts one bar";

  // The source's finished run has 2 bars and sum 3, its current one 2 bars and sum -4. So Avg/Last
  // is 3 / 2 = 1.5 and Avg is -4 / 2 = -2, while Cnt carries the run's sign, -2. Trigger is 0 by
  // now and gives neither result nor output.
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
    // A linked op answers from its source and does not store the value it is handed.
    EXPECT_EQ(follower.GetNumEnvVal(), 0);
  }

  // The second parameter, 5, is the minimum deviation. The -1 is too small to turn the run and is
  // added to it: 1 + 2 - 1 = 2.
  CalcPackLineOp slow;
  const std::vector<Bar> kept = Feed(slow, "Accu", {0, 5}, {1, 2, -1});
  EXPECT_EQ(kept[2].out, 2) << "a move below the minimum deviation does not turn the run";
}

// Only the last bar of each series is judged. A 0 or a missing value in between does not hide the
// crossing, and -0.0005 counts as having reached zero only with IncludeZero. Unlike the Pivot
// filter, Negative leaves the output unwritten too.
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
    // A fresh op for each case, since InitLineOp adds flags to those already set and IncludeZero
    // would carry over.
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
  // A length of 3 needs 2 * 3 = 6 values before the first result. The output is the line's value
  // at bar 5 - (3 - 1) = 3.
  EXPECT_EQ(bars[5].result, 1);
  EXPECT_FLOAT_EQ(bars[5].out, 3);

  // Far into a long series the fit is as good as at its start.
  CalcPackLineOp late;
  // The ramp starts over every 1000 bars, which keeps the values small; the last restart, at bar
  // 299000, lies far outside the final window of 20.
  std::vector<float> ramp;
  for (int i = 0; i < 300000; ++i) ramp.push_back(static_cast<float>(i % 1000) * 0.5f + 7);
  const std::vector<Bar> longRun = Feed(late, "Regression", {2, 20}, ramp);
  EXPECT_EQ(longRun.back().result, 1);
  // The same offset as above: bar 299999 - 19 = 299980, where the ramp stands at 980 * 0.5 + 7 =
  // 497.
  EXPECT_NEAR(longRun.back().out, static_cast<float>((299999 - 19) % 1000) * 0.5f + 7, 1e-2);
}

TEST(LineOpLinkedPivots, LastAndNthLastPivots) {
  CalcPackLineOp source;
  Feed(source, "Pivot", {1, 0, 0}, {5, 9, 4, 8, 3, 7});
  // The source's points are 5 (start, high and low), 9, 4, 8 and 3. Skipping one high from the
  // newest gives 9; with High/Low both kinds count, so skipping the 3 gives 8. There are only
  // three lows, so skipping five finds none.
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

// Every linked definition and skip count of LinkedPivotRuns.h, asked at every
// bar while the source grows, starts over, is searched or has its points
// confirmed and removed: the results and outputs are those the links gave
// when they walked all of the source's points at each call.
TEST(LineOpLinkedPivots, CountedPivotsGiveWhatWalkingEveryPointGave) {
  using test::SourceKind;
  const struct {
    SourceKind kind;
    const char* def;
    float par[3];
    std::uint64_t digest;
  } runs[] = {
      {SourceKind::kPivot, "Pivot", {1, 0, 0}, 0x244c83ab2fe9d4c7ull},
      {SourceKind::kPivot, "Pivot", {2, 1, 0.5}, 0x5163ff8e493ca1deull},
      {SourceKind::kPivot, "Pivot", {1, 3, 2}, 0x5cd62e9590ace0e4ull},
      {SourceKind::kPivot, "Pivot/Angle", {2, 2, 3}, 0x9c1a894fc76ba45bull},
      {SourceKind::kRestart, "Pivot", {1, 0, 0}, 0x3f2425ffa8f1feccull},
      {SourceKind::kRestart, "Pivot", {2, 1, 0.5}, 0x87703d8d28ad5978ull},
      {SourceKind::kRestart, "Pivot", {1, 3, 2}, 0x9bc96b505525d2f3ull},
      {SourceKind::kRestart, "Pivot/Angle", {2, 2, 3}, 0x15960f4ddfa3aab9ull},
      {SourceKind::kSearched, "Pivot", {1, 0, 0}, 0x012afd66907e8543ull},
      {SourceKind::kSearched, "Pivot", {2, 1, 0.5}, 0xbb4bbce88989b2edull},
      {SourceKind::kSearched, "Pivot", {1, 3, 2}, 0x674c599c47044cc1ull},
      {SourceKind::kSearched, "Pivot/Angle", {2, 2, 3}, 0xd0aa6de2097e53a1ull},
      {SourceKind::kSearched, "Cross/Low", {0, 0, 0}, 0x2dbb01879ecea3a2ull},
      {SourceKind::kHandled, "Pivot", {1, 0, 0}, 0xd2fc332aae2601fbull},
      {SourceKind::kHandled, "Pivot", {2, 1, 0.5}, 0x0f87c558ff28a5eaull},
      {SourceKind::kHandled, "Pivot", {1, 3, 2}, 0xb8402e5b858819b1ull},
      {SourceKind::kHandled, "Pivot/Angle", {2, 2, 3}, 0xa959eb6b78478a2aull},
      {SourceKind::kHandled, "Cross/Low", {0, 0, 0}, 0xfe1a4fd034821ea2ull},
  };
  // A digest tells that a run differs but not where, so the message names the source kind,
  // definition and parameters needed to repeat it.
  for (const auto& run : runs)
    EXPECT_EQ(test::LinkedPivotDigest(run.kind, run.def, run.par), run.digest)
        << static_cast<int>(run.kind) << " " << run.def << " " << run.par[0] << "," << run.par[1] << "," << run.par[2];
}

// A link that has counted one source's points follows another from scratch,
// sees the flags a program sets on the newest point after it asked, and
// counts anew when it is assigned again.
TEST(LineOpLinkedPivots, ANewSourceNewFlagsOnTheNewestPointOrANewLinkAreCountedAnew) {
  CalcPackLineOp first;
  CalcPackLineOp second;
  CString err;
  float par[5] = {1, 0, 0, 0, 0};
  ASSERT_EQ(first.InitLineOp("Pivot", par, "A", 0, 0, nullptr, err), 0);
  ASSERT_EQ(second.InitLineOp("Pivot", par, "B", 0, 0, nullptr, err), 0);
  for (const float v : {5.0f, 9.0f, 4.0f, 8.0f, 3.0f, 7.0f}) first.AddEnvVal(v, nullptr);
  // Leaves two points, the start 1 and the high of 6, against three highs (5, 9, 8) in the first
  // source.
  for (const float v : {1.0f, 2.0f, 6.0f, 2.0f}) second.AddEnvVal(v, nullptr);
  CalcPackLineOp follower;
  float skip[5] = {2, 0, 0, 0, 0};
  ASSERT_EQ(follower.InitLineOp("LastPivot/High", skip, "F", 0, 0, nullptr, err), 0);
  struct Asked {
    int result;
    float out;
  };
  auto ask = [&follower] {
    float out = -7;
    const int result = follower.AddEnvVal(0, &out);
    return Asked{result, out};
  };
  follower.m_pLink = &first;
  EXPECT_EQ(ask().out, 5) << "the first point, a high and a low, two highs back";
  follower.m_pLink = &second;
  EXPECT_EQ(ask().result, 0) << "the second source has two highs";
  // The new point has no flags yet. Asking before the flag is set makes the link see it as no high
  // first, so a count kept from that call would be wrong afterwards.
  CalcPackIdxPt* added = second.AddEnvPt(3, 2);
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(ask().result, 0);
  added->m_nPtFlg = CalcPackIdxPt::kPivMax;
  const Asked third = ask();
  EXPECT_EQ(third.result, 1) << "the flags set on the newest point after the link asked";
  EXPECT_EQ(third.out, 1);

  // An older point a program makes a high in place counts once the link is
  // assigned again.
  follower.m_fPar[0] = 3;
  EXPECT_EQ(ask().result, 0) << "three highs";
  // The pointer is used again after the next AddEnvPt, so adding a point must leave earlier ones
  // where they are.
  CalcPackIdxPt* older = second.AddEnvPt(4, 3);
  ASSERT_NE(older, nullptr);
  // Puts a newer point behind it, so the flag set below no longer falls on the newest point and
  // the link has to be assigned again.
  ASSERT_NE(second.AddEnvPt(5, 4), nullptr);
  EXPECT_EQ(ask().result, 0);
  older->m_nPtFlg = CalcPackIdxPt::kPivMax;
  follower.m_pLink = &second;
  const Asked relinked = ask();
  EXPECT_EQ(relinked.result, 1);
  EXPECT_EQ(relinked.out, 1) << "the first point, now four highs back";
}

}  // namespace
}  // namespace karvel
