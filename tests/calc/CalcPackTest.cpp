// The calculation pack: ring rules, the averages, statistics, access by age,
// sizing and copying, and the refusals of packs without storage.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include "karvel/calc/CalcPack.h"

namespace karvel {
namespace {

// Runs f while stdout is captured and returns what it printed. gtest keeps one stdout capture at a
// time, so calls must not nest. A failed EXPECT inside f still fails the test, but its text lands
// in the returned string, and an ASSERT there would leave f alone and not the test.
std::string Logged(const std::function<void()>& f) {
  testing::internal::CaptureStdout();
  f();
  return testing::internal::GetCapturedStdout();
}

void AddAll(CalcPack& p, std::initializer_list<float> values) {
  for (float v : values) p.Add(v);
}

// Storage order, which stops matching the order of arrival once the ring has wrapped; ByAge gives
// the same values newest first. Comparing both pins down where a value lies as well as how old it
// is.
std::vector<float> Slots(const CalcPack& p) {
  std::vector<float> out;
  for (std::uint32_t i = 0; i < p.m_nCnt; ++i) out.push_back(p.GetVal(static_cast<int>(i)));
  return out;
}

// The last argument 0 makes an age beyond the count fail instead of falling back to the oldest
// value, so a wrong count would show up as zeros and not as repeats.
std::vector<float> ByAge(const CalcPack& p) {
  std::vector<float> out;
  float v = 0;
  for (unsigned long k = 0; k < p.m_nCnt; ++k) {
    p.GetStackVal(&v, k, 0);
    out.push_back(v);
  }
  return out;
}

TEST(CalcPack, RingKeepsSlotsAgesAndExtremes) {
  CalcPack p;
  ASSERT_EQ(p.Init(3), 1);
  // With length 3 the fourth value goes back to slot 0 and replaces the 1, which leaves 4, 2, 3 in
  // the slots and the write position at 1, on the oldest value.
  AddAll(p, {1, 2, 3, 4});
  EXPECT_EQ(Slots(p), (std::vector<float>{4, 2, 3}));
  EXPECT_EQ(p.m_nPos, 1u);
  EXPECT_EQ(ByAge(p), (std::vector<float>{4, 3, 2}));
  EXPECT_EQ(p.m_fMax, 4);
  EXPECT_EQ(p.m_fMin, 1);  // left the ring, still counted
  // The write position wraps lazily: after the last slot it stands at the length.
  AddAll(p, {5, 6});
  EXPECT_EQ(p.m_nPos, 3u);
  EXPECT_EQ(ByAge(p), (std::vector<float>{6, 5, 4}));
  // FindMin looks at the values still held, 4, 5 and 6, so it answers 4 although m_fMin remembers
  // the 1.
  float oldest = 0;
  EXPECT_EQ(p.FindMin(&oldest), 1);
  EXPECT_EQ(oldest, 4);
  // Slots run from 0 to the count less one; anything outside yields the marker instead of reading
  // past the array.
  EXPECT_EQ(p.GetVal(3), kCalcNoValue);
  EXPECT_EQ(p.GetVal(-1), kCalcNoValue);
}

struct AverageCase {
  const char* name;
  int length;
  std::vector<float> values;
  // A pointer to member lets one test body drive each averaging method; they share the signature
  // and leave their result in m_fVal.
  int (CalcPack::*add)(float);
  std::vector<float> want;  // m_fVal after each add
  // gtest finds this friend by argument-dependent lookup and prints the name on failure, not a
  // dump of the bytes.
  friend void PrintTo(const AverageCase& c, std::ostream* os) { *os << c.name; }
};

class CalcPackAverage : public testing::TestWithParam<AverageCase> {};

TEST_P(CalcPackAverage, RunningResultAfterEachAdd) {
  const AverageCase& c = GetParam();
  CalcPack p;
  ASSERT_EQ(p.Init(c.length), 1);
  // Checking after each add covers the warm-up, where fewer values than the length are held. The
  // simple average of length 3 divides by the count then: 1/1, 3/2, 6/3, and (2+3+4)/3 once the
  // ring is full.
  for (std::size_t i = 0; i < c.values.size(); ++i) {
    ASSERT_EQ((p.*c.add)(c.values[i]), 1);
    EXPECT_FLOAT_EQ(p.m_fVal, c.want[i]) << "after value " << i;
  }
}

// The linear weights fall from the newest value down: after the 4 the sum is 3*4 + 2*3 + 1*2 = 20
// over 3+2+1 = 6. For the exponential case the factor is 2/4, so 1.5 moves halfway to 3 and gives
// 2.25. At length 1 the factor is 1 and the average equals the latest value.
INSTANTIATE_TEST_SUITE_P(
    Cases, CalcPackAverage,
    testing::Values(AverageCase{"Simple", 3, {1, 2, 3, 4}, &CalcPack::AddMa, {1, 1.5f, 2, 3}},
                    // The first value seeds the average; the factor 2/(N+1) holds in the warm-up too.
                    AverageCase{"Exponential", 3, {1, 2, 3}, &CalcPack::AddEma, {1, 1.5f, 2.25f}},
                    AverageCase{
                        "LinearWeights", 3, {1, 2, 3, 4}, &CalcPack::AddWAvg, {1, 5.0f / 3, 14.0f / 6, 20.0f / 6}},
                    AverageCase{"LengthOneEma", 1, {5, 7}, &CalcPack::AddEma, {5, 7}}),
    [](const testing::TestParamInfo<AverageCase>& info) { return info.param.name; });

TEST(CalcPack, WeightTables) {
  CalcPack p;
  ASSERT_EQ(p.InitExpWgt(3, 1), 1);
  EXPECT_EQ(p.m_nWgt, 1);
  EXPECT_FLOAT_EQ(p.m_pWgt[2], 1.0f / 3);
  // The table weighs age 0 by 1, age 1 by 1/2 and age 2 by 1/3, so the result is (9 + 6/2 + 3/3) /
  // (1 + 1/2 + 1/3) = 13 / 1.8333 = 7.0909.
  for (float v : {3.0f, 6.0f, 9.0f}) p.AddWgtAvg(v);
  EXPECT_NEAR(p.m_fVal, 7.0909f, 1e-4);
  // Weighted sums, by age (mode 1) and in reverse.
  CalcPack s;
  ASSERT_EQ(s.Init(3), 1);
  s.SetWgtVal(1, 0);
  s.SetWgtVal(10, 1);
  s.SetWgtVal(100, 2);
  EXPECT_EQ(s.m_pWgt[0], 1);  // earlier weights stay on a pack without the flag
  AddAll(s, {1, 2});
  s.AddWgtSum(3, 1);
  EXPECT_EQ(s.m_fVal, 3 * 1 + 2 * 10 + 1 * 100);
  // The ring now holds 4, 3, 2 from newest to oldest. Weights of 1, 10 and 100 give each pairing
  // its own decimal digit, so a swapped age would be plain in the sum: 123 above, 432 here.
  s.AddWgtSum(4, 0);  // n = 3: age 0 by weight 2, the oldest by weight 0
  EXPECT_EQ(s.m_fVal, 4 * 100 + 3 * 10 + 2 * 1);
  // Weight indexes run from 0 to the length less one; 3 is the first one past the end.
  EXPECT_EQ(s.SetWgtVal(1, 3), 0);
  EXPECT_EQ(s.SetWgtVal(1, -1), 0);
  // Square-root weights; a zero power is refused.
  ASSERT_EQ(p.InitExpWgt(2, 2), 1);
  EXPECT_FLOAT_EQ(p.m_pWgt[1], static_cast<float>(1 / std::sqrt(2.0)));
  EXPECT_EQ(p.InitExpWgt(2, 0), 0);
  // Without a table every weight counts as 1 in the weighted average.
  CalcPack plain;
  plain.Init(2);
  AddAll(plain, {2});
  plain.AddWgtAvg(4);
  EXPECT_EQ(plain.m_fVal, 3);
}

TEST(CalcPack, WeightedSumWithoutTableFailsCleanly) {
  CalcPack p;
  p.Init(3);
  AddAll(p, {1, 2});
  // A recognisable result is planted first, so the checks below can tell that the refusal came
  // before the value was stored and before m_fVal was written.
  p.m_fVal = 7;
  std::string log = Logged([&] { EXPECT_EQ(p.AddWgtSum(3, 1), 0); });
  EXPECT_NE(log.find("AddWgtSum: No weight table"), std::string::npos) << log;
  EXPECT_EQ(p.m_nCnt, 2u);
  EXPECT_EQ(p.m_fVal, 7);
}

TEST(CalcPack, StatisticsLeaveTheValuesAndTheAverageAlone) {
  CalcPack p;
  p.Init(8);
  // The mean is 5 and the squared deviations add up to 9+1+1+1+0+0+4+16 = 32. The first argument
  // of CalcStdDev picks the divisor: 0 divides by the count, sqrt(32/8) = 2, and 1 by the count
  // less one.
  for (float v : {2, 4, 4, 4, 5, 5, 7, 9}) p.AddMa(v);
  const float ma = p.m_fVal;
  EXPECT_FLOAT_EQ(p.CalcStdDev(0, 1), 2);
  EXPECT_FLOAT_EQ(p.CalcStdDev(1, 1), static_cast<float>(std::sqrt(32.0 / 7)));
  EXPECT_FLOAT_EQ(p.CalcDevSQ(), 32);
  // Standard error of the mean: the sample deviation over the root of the count.
  EXPECT_FLOAT_EQ(p.CalcStdErr(), static_cast<float>(std::sqrt(32.0 / 7) / std::sqrt(8.0)));
  EXPECT_EQ(p.m_fVal, ma);
  // recalc 0 keeps the present result as the centre: here the EMA.
  CalcPack e;
  e.Init(3);
  for (float v : {1, 2, 3}) e.AddEma(v);  // EMA 2.25, mean 2
  // Around 2.25 the squares are 1.5625, 0.0625 and 0.5625; around the true mean 2 they are 1, 0
  // and 1. The two results differ, which shows which centre was used, and m_fVal must still be the
  // EMA after both calls.
  const double around = std::sqrt(((1 - 2.25) * (1 - 2.25) + (2 - 2.25) * (2 - 2.25) + (3 - 2.25) * (3 - 2.25)) / 3);
  EXPECT_FLOAT_EQ(e.CalcStdDev(0, 0), static_cast<float>(around));
  EXPECT_FLOAT_EQ(e.CalcStdDev(0, 1), static_cast<float>(std::sqrt(2.0 / 3)));
  EXPECT_EQ(e.m_fVal, 2.25f);
  // Fewer than two values.
  CalcPack one;
  one.Init(3);
  one.Add(5);
  EXPECT_EQ(one.CalcStdDev(1, 1) + one.CalcDevSQ() + one.CalcStdErr(), 0);
}

TEST(CalcPack, MedianUsesACopy) {
  CalcPack p;
  p.Init(4);
  AddAll(p, {3, 1, 2});
  EXPECT_EQ(p.CalcMedian(), 2);
  EXPECT_EQ(Slots(p), (std::vector<float>{3, 1, 2}));
  p.Add(4);
  // An even count averages the two middle values, here 2 and 3.
  EXPECT_EQ(p.CalcMedian(), 2.5f);
  EXPECT_EQ(ByAge(p), (std::vector<float>{4, 2, 1, 3}));
  CalcPack none;
  none.Init(2);
  EXPECT_EQ(none.CalcMedian(), 0);
  // NaN sorts last and never upsets the selection.
  AddAll(none, {NAN, 1});
  // Sorted, the pair is 1, NaN, and both are middle values, so their average is NaN.
  EXPECT_TRUE(std::isnan(none.CalcMedian()));
}

TEST(CalcPack, SumsChangesAndSearches) {
  CalcPack p;
  p.Init(5);
  AddAll(p, {0, 2, -1});
  EXPECT_EQ(p.GetSum(), 1);
  EXPECT_EQ(p.GetSumPos(), 2);
  // The values 0 and 2 are both counted, giving 2/2 = 1; the negative side has the single value
  // -1.
  EXPECT_EQ(p.GetAvgPos(), 1);  // zero counts in the divisor
  EXPECT_EQ(p.GetSumNeg(), -1);
  EXPECT_EQ(p.GetAvgNeg(), -1);
  float out = 9;
  CalcPack chg;
  chg.Init(3);
  AddAll(chg, {1, 4, 2});
  ASSERT_EQ(chg.AvgChg(&out), 1);
  // The changes are +3 and -2, and their mean is 0.5.
  EXPECT_EQ(out, 0.5f);
  chg.Add(5);  // full ring 5, 4, 2 in slots; oldest first 4, 2, 5
  chg.AvgChg(&out);
  // By age the changes are -2 and +3, again 0.5. Walking the slots as stored, 5, 4, 2, would give
  // -1.5, so this catches a loop that ignores the wrap.
  EXPECT_EQ(out, 0.5f);
  // The result is a slot, not an age: 2 lies in slot 2 but is the second newest value. Misses are
  // negative: -3 for a value not held, -2 for an empty pack, and -1 for a pack without storage.
  EXPECT_EQ(chg.FindValue(2, 1), 2);
  EXPECT_EQ(chg.FindValue(5, 0), 0);
  EXPECT_EQ(chg.FindValue(7, 0), -3);
  EXPECT_EQ(chg.FindMax(&out), 1);
  EXPECT_EQ(out, 5);
  CalcPack empty;
  empty.Init(2);
  EXPECT_EQ(empty.FindValue(1, 1), -2);
  // A pack with storage but no values succeeds and writes 0 over the earlier 5, unlike one without
  // storage, which returns 0 and leaves the output alone.
  EXPECT_EQ(empty.AvgChg(&out), 1);
  EXPECT_EQ(out, 0);
  EXPECT_EQ(empty.FindMin(&out), 1);
  EXPECT_EQ(out, 0);
}

TEST(CalcPack, StochasticGoesToItsOwnMembers) {
  CalcPack lows;
  CalcPack highs;
  lows.Init(3);
  highs.Init(3);
  AddAll(lows, {4, 2, 3});  // C is slot 0: 4
  AddAll(highs, {6, 7, 5});
  ASSERT_EQ(lows.CalcStoch(&highs), 1);
  EXPECT_EQ(lows.m_fStochLo, 2);
  EXPECT_EQ(lows.m_fStochHi, 7);
  // The close 4 stands 2 above the low of 2 in a range of 7 - 2 = 5. That is 0.4, and after the
  // shift by 0.5 and the scaling it becomes -20, on a scale from -100 to 100.
  EXPECT_FLOAT_EQ(lows.m_fStoch, (2.0f / 5 - 0.5f) * 200);
  EXPECT_EQ(Slots(lows), (std::vector<float>{4, 2, 3}));  // the ring of lows is untouched
  // A flat range gives 0; a length below four works as well.
  CalcPack l1;
  CalcPack h1;
  l1.Init(1);
  h1.Init(1);
  l1.Add(3);
  h1.Add(3);
  ASSERT_EQ(l1.CalcStoch(&h1), 1);
  // High and low are equal here, so the range is 0 and cannot serve as a divisor.
  EXPECT_EQ(l1.m_fStoch, 0);
  CalcPack bare;
  std::string log = Logged([&] { EXPECT_EQ(lows.CalcStoch(&bare), 0); });
  EXPECT_NE(log.find("Stoch: Stack not initialized"), std::string::npos);
  Logged([&] { EXPECT_EQ(lows.CalcStoch(nullptr), 0); });
}

TEST(CalcPack, StraightRun) {
  CalcPack p;
  p.Init(6);
  AddAll(p, {1, -2, 0, 3, -4, 9});  // the newest is not looked at
  // 7 is not among the values, so a match below means that the call really wrote its outputs.
  float first = 7;
  float last = 7;
  ASSERT_EQ(p.GetStraightRun(1, &first, &last), 1);
  EXPECT_EQ(first, 1);
  ASSERT_EQ(p.GetStraightRun(0, &first, &last), 1);
  EXPECT_EQ(first, -4);
  EXPECT_EQ(last, -4);
  CalcPack one;
  one.Init(2);
  one.Add(1);
  // Leaving out the newest value leaves nothing to look at in a pack of one.
  EXPECT_EQ(one.GetStraightRun(1, &first, &last), 0);
}

TEST(CalcPack, AccessByAge) {
  CalcPack p;
  p.Init(5);
  AddAll(p, {1, 2, 3});
  float v = 9;
  // Only three values are held, so age 5 does not exist. With a last argument of 0 the call fails
  // and sets the output to 0; with 1 it settles for the oldest value.
  EXPECT_EQ(p.GetStackVal(&v, 5, 0), 0);
  EXPECT_EQ(v, 0);
  EXPECT_EQ(p.GetStackVal(&v, 5, 1), 1);
  EXPECT_EQ(v, 1);
  EXPECT_EQ(p.SetStackVal(8, 0), 1);
  EXPECT_EQ(p.SetStackVal(7, 99), 1);  // beyond: the oldest
  EXPECT_EQ(ByAge(p), (std::vector<float>{8, 2, 7}));
  // The carried sum follows overwritten values.
  p.AddMa(3);
  EXPECT_EQ(p.m_fVal, (8 + 2 + 7 + 3) / 4.0f);
  CalcPack empty;
  empty.Init(2);
  std::string log = Logged([&] {
    // Even with the fallback to the oldest there is nothing to return; the output is still set to
    // 0.
    EXPECT_EQ(empty.GetStackVal(&v, 0, 1), 0);
    EXPECT_EQ(empty.SetStackVal(1, 0), 0);
  });
  EXPECT_EQ(v, 0);
  EXPECT_NE(log.find("GetStackVal: No Values yet"), std::string::npos);
  EXPECT_NE(log.find("SetStackVal: No Values yet"), std::string::npos);
}

TEST(CalcPack, RemoveLastValTakesBackTheNewest) {
  CalcPack p;
  p.Init(5);
  AddAll(p, {1, 2, 3});
  EXPECT_EQ(p.RemoveLastVal(1), 0);
  EXPECT_EQ(Slots(p), (std::vector<float>{1, 2}));
  // The removal also moved the write position back, so 9 takes slot 2 where the 3 was, and the
  // average is (1+2+9)/3 = 4.
  p.AddMa(9);
  EXPECT_EQ(Slots(p), (std::vector<float>{1, 2, 9}));
  EXPECT_EQ(p.m_fVal, 4);
  CalcPack full;
  full.Init(3);
  AddAll(full, {1, 2, 3});
  EXPECT_EQ(full.RemoveLastVal(1), 0);
  EXPECT_EQ(full.m_nCnt, 3u);
  // The 9 must land in the slot of the removed 3. Had the write position stayed, it would have
  // replaced the 1, and the cleared slot would have been averaged in as a 0.
  full.AddMa(9);
  EXPECT_EQ(ByAge(full), (std::vector<float>{9, 2, 1}));
  EXPECT_EQ(full.m_fVal, 4);
  EXPECT_EQ(full.RemoveLastVal(10), 0);  // a full ring stays full, cleared
  EXPECT_EQ(Slots(full), (std::vector<float>{0, 0, 0}));
  CalcPack none;
  // The two failures are told apart: -1 without storage, -2 with storage but no values.
  EXPECT_EQ(none.RemoveLastVal(1), -1);
  none.Init(2);
  EXPECT_EQ(none.RemoveLastVal(1), -2);
}

TEST(CalcPack, FillStopsAtTheReserve) {
  struct Row {
    int held, reserve, result;
    std::uint32_t cnt;
  };
  // The result is length less held less reserve, with a negative reserve taken as 0, and that many
  // values are added when it is positive. Length 5 with 2 held and reserve 1 gives 2 and a count
  // of 4; reserve 4 gives -1 and adds nothing. The last row shows that the largest int as reserve
  // does not overflow.
  for (const Row& r : {Row{2, 1, 2, 4}, Row{2, 4, -1, 2}, Row{2, 0, 3, 5}, Row{2, -3, 3, 5}, Row{5, 0, 0, 5},
                       Row{0, 1000000, -999995, 0}, Row{0, 2147483647, -2147483642, 0}}) {
    CalcPack p;
    p.Init(5);
    for (int i = 0; i < r.held; ++i) p.Add(1);
    EXPECT_EQ(p.Fill(7, r.reserve), r.result) << r.held << " held, reserve " << r.reserve;
    EXPECT_EQ(p.m_nCnt, r.cnt);
  }
  CalcPack none;
  EXPECT_EQ(none.Fill(1, 0), 0);
}

TEST(CalcPack, SizingAndItsLimits) {
  CalcPack p;
  // Length 0 is accepted but allocates nothing. IsEmpty reports missing storage, not missing
  // values: it is 0 for the large pack below although nothing was added to it.
  EXPECT_EQ(p.Init(0), 1);
  EXPECT_EQ(p.IsEmpty(), 1);
  std::string log = Logged([&] { EXPECT_EQ(p.Add(1), 0); });
  EXPECT_NE(log.find("Add: Stack not initialized"), std::string::npos);
  EXPECT_EQ(p.Init(1000000), 1);
  EXPECT_EQ(p.IsEmpty(), 0);
  log = Logged([&] { EXPECT_EQ(p.Init(1000001), 0); });
  EXPECT_NE(log.find("Excessive Stack Length: 1000001"), std::string::npos);
  // A failed Init leaves no storage and no length that storage would need.
  EXPECT_EQ(p.IsEmpty(), 1);
  EXPECT_EQ(p.m_nMax, 0);
  EXPECT_EQ(p.m_nCnt + p.m_nWrap + p.m_nPos, 0u);

  // SetWrap: full of zeros at once.
  CalcPack w;
  w.Init(4);
  w.SetWrap(4);
  w.AddMa(8);
  // The three zeros count as held values, so the average is 8/4.
  EXPECT_EQ(w.m_fVal, 2);
  w.SetWrap(0);
  EXPECT_EQ(w.IsEmpty(), 1);
  // Reset keeps the length, empties the pack.
  CalcPack r;
  r.Init(3);
  AddAll(r, {1, 2});
  r.m_fVal = 5;
  r.Reset(3);
  EXPECT_EQ(r.m_nCnt + r.m_nPos, 0u);
  EXPECT_EQ(r.m_fVal + r.m_fMax + r.m_fMin, 0);
  r.Reset(static_cast<unsigned short>(5));
  EXPECT_EQ(r.m_nMax, 5);
}

// Refused, never cut: a refused Reset still empties the pack as a reset
// does (its length stays), a refused SetWrap changes nothing.
TEST(CalcPack, LengthsThatDoNotFitSixteenBitsAreRefused) {
  CalcPack p;
  p.Init(10);
  // Cut to 16 bits these would pass for plausible lengths: 65536 as 0, 70000 as 4464 and -1 as
  // 65535. SetWrap is tried before Reset because its refusal must leave the two values in place,
  // while Reset empties the pack for the next round.
  for (long long n : {65536LL, 70000LL, -1LL}) {
    AddAll(p, {1, 2});
    std::string log = Logged([&] { p.SetWrap(static_cast<int>(n)); });
    EXPECT_NE(log.find("SetWrap: Length out of range"), std::string::npos) << log;
    EXPECT_EQ(p.m_nCnt, 2u);
    log = Logged([&] { p.Reset(n); });
    EXPECT_NE(log.find("Reset: Length out of range: " + std::to_string(n)), std::string::npos) << log;
    EXPECT_EQ(p.m_nMax, 10);
    EXPECT_EQ(p.m_nCnt, 0u);
    EXPECT_EQ(p.m_fVal, 0);
  }
  p.Reset(65535u);
  EXPECT_EQ(p.m_nMax, 65535);
}

TEST(CalcPack, CopyGivesArraysOfItsOwn) {
  CalcPack src;
  src.InitExpWgt(3, 1);
  // Four values in a ring of three make it wrap, so the copy has to carry the write position as
  // well as the slots.
  for (float v : {1, 2, 3, 4}) src.AddWgtAvg(v);
  CalcPack dst;
  dst.Copy(&src);
  EXPECT_NE(dst.m_pVal, src.m_pVal);
  EXPECT_NE(dst.m_pWgt, src.m_pWgt);
  EXPECT_EQ(ByAge(dst), ByAge(src));
  EXPECT_EQ(dst.m_nPos, src.m_nPos);
  EXPECT_EQ(dst.m_fVal, src.m_fVal);
  EXPECT_EQ(dst.m_pWgt[2], src.m_pWgt[2]);
  // Feeding both packs the same value shows that position, count and weights were all taken over,
  // since each of them affects the next average.
  dst.AddWgtAvg(5);
  src.AddWgtAvg(5);
  EXPECT_EQ(dst.m_fVal, src.m_fVal);

  // From a pack without storage whose counts claim values: no storage here,
  // nothing read or written out of bounds.
  CalcPack broken;
  broken.m_nMax = 50;
  broken.m_nCnt = broken.m_nWrap = 50;
  broken.m_nWgt = 1;
  dst.Copy(&broken);
  EXPECT_EQ(dst.IsEmpty(), 1);
  EXPECT_EQ(dst.m_nCnt, 0u);
  EXPECT_EQ(dst.m_pWgt, nullptr);
  Logged([&] { EXPECT_EQ(dst.Add(1), 0); });
  dst.Copy(&dst);
  dst.Copy(nullptr);
}

TEST(CalcPack, PackWithoutStorageRefusesWithItsMessage) {
  CalcPack p;
  // Refused calls must not touch their outputs, so the 3 has to survive all of them; the list
  // starts as "x" because GetValList does clear its text.
  float out = 3;
  CTxt list("x");
  const std::string log = Logged([&] {
    EXPECT_EQ(p.AddMa(1) + p.AddEma(1) + p.AddWAvg(1) + p.AddWgtAvg(1) + p.AddWgtSum(1, 1), 0);
    EXPECT_EQ(p.GetSum() + p.GetSumPos() + p.GetSumNeg() + p.GetAvgPos() + p.GetAvgNeg(), 0);
    EXPECT_EQ(p.AvgChg(&out) + p.FindMin(&out) + p.FindMax(&out), 0);
    EXPECT_EQ(p.FindValue(1, 1), -1);
    EXPECT_EQ(p.GetStackVal(&out, 0, 1), 0);
    EXPECT_EQ(p.SetStackVal(1, 0), 0);
    EXPECT_EQ(p.GetStraightRun(1, &out, &out), 0);
  });
  EXPECT_EQ(out, 3);
  for (const char* m :
       {"AddMA: Stack not initialized", "AddEMA: Stack not initialized", "AddWAvg: Stack not initialized",
        "AddWgtAvg: Stack not initialized", "Stoch: Stack not initialized", "AvgChg: Stack not initialized",
        "MinMax: Stack not initialized", "GetStackVal: Stack not initialized", "SetStackVal: Stack not initialized"})
    EXPECT_NE(log.find(m), std::string::npos) << m;
  EXPECT_EQ(p.CalcDevSQ() + p.CalcStdDev(1, 1) + p.CalcStdErr() + p.CalcMedian(), 0);
  EXPECT_EQ(p.GetVal(0), kCalcNoValue);
  EXPECT_EQ(p.GetValList(list, 1), 0);
  EXPECT_STREQ(list, "");
}

TEST(CalcPack, ValueList) {
  CalcPack p;
  p.Init(5);
  AddAll(p, {1, 2.5f, 3});
  CTxt out;
  // The return value is the length of the text. The number in brackets is the age, so the newest
  // value comes first.
  EXPECT_EQ(p.GetValList(out, 1), 19);
  EXPECT_STREQ(out, "[0]=3+[1]=2.5+[2]=1");
  p.GetValList(out, 0);
  EXPECT_STREQ(out, "3+2.5+1");
  p.Add(-0.12345f);
  p.GetValList(out, 0);
  // Values are rounded to four decimals and written without trailing zeros.
  EXPECT_STREQ(out, "-0.1235+3+2.5+1");
}

TEST(CalcPack, NoValueMarkerBand) {
  EXPECT_EQ(IsCalcNoValue(kCalcNoValue), 1);
  // Floats near 1e9 are 64 apart, so the offsets 128, 192 and 256 are all exact. The lower edge of
  // the band lies between 192 and 256 below 1e9.
  EXPECT_EQ(IsCalcNoValue(1e9f + 128), 1);
  EXPECT_EQ(IsCalcNoValue(1e9f - 192), 1);
  EXPECT_EQ(IsCalcNoValue(1e9f - 256), 0);
  EXPECT_EQ(IsCalcNoValue(0), 0);
}

}  // namespace
}  // namespace karvel
