/*
 * Checks how bars are merged into coarser ones, first against a small example worked by hand and
 * then against pandas on longer generated series. Both compare through one helper that wants equal
 * times and exactly equal values. Between them stands a table of requests that must be refused
 * with their own result code. The pandas cases are skipped where it is not available, so the
 * example by hand is then the only check of the values.
 */
#include <gtest/gtest.h>

#include "karvel/bars/BarResample.h"
#include "karvel/bars/BarTypes.h"
#include "support/PandasOracle.h"
#include "tests/bars/BarWalk.h"
#include "tests/datetime/MakeDateTime.h"

namespace karvel {
namespace {

using test::DT;

// Returns void because the fatal gtest assertions need it. They leave only this helper, not the
// calling test. The bar types are not compared here, so a test that cares about them checks them
// itself.
void ExpectSameBars(const CBarSet& got, const CBarSet& want) {
  ASSERT_EQ(got.Count(), want.Count());
  for (std::size_t i = 0; i < got.Count(); ++i) {
    ASSERT_EQ(got.Time(i).GetDT(), want.Time(i).GetDT()) << "bar " << i;
    for (std::size_t f = 0; f < kBarFieldCount; ++f) {
      const auto field = static_cast<BarField>(f);
      ASSERT_EQ(got.Value(field, i), want.Value(field, i)) << "bar " << i << " " << BarFieldName(field);
    }
  }
}

// The first three bars fall into 09:30 to 09:35: open 10 from the first, high 15 and low 8 over
// the three, close 9 and open interest 9 from the last, volume 100 + 50 + 25 = 175. A period
// without bars gives no bar, so 09:50 follows 09:35 directly.
TEST(BarResample, MinutesIntoFiveMinutesByTheUsualRules) {
  CBarSet in;
  in.SetType({BarUnit::Minute, 1});
  in.Add(DT(2024, 1, 2, 9, 30), 10, 12, 9, 11, 100, 7);
  in.Add(DT(2024, 1, 2, 9, 31), 11, 15, 10, 14, 50, 8);
  in.Add(DT(2024, 1, 2, 9, 34), 14, 14, 8, 9, 25, 9);
  in.Add(DT(2024, 1, 2, 9, 35), 9, 10, 9, 10, 5, 9);     // the next period
  in.Add(DT(2024, 1, 2, 9, 50), 20, 21, 19, 20, 1, 10);  // after periods without bars
  CBarSet want;
  want.SetType({BarUnit::Minute, 5});
  want.Add(DT(2024, 1, 2, 9, 30), 10, 15, 8, 9, 175, 9);
  want.Add(DT(2024, 1, 2, 9, 35), 9, 10, 9, 10, 5, 9);
  want.Add(DT(2024, 1, 2, 9, 50), 20, 21, 19, 20, 1, 10);
  CBarSet out;
  ASSERT_EQ(ResampleBars(in, {BarUnit::Minute, 5}, out), kResampleOk);
  EXPECT_EQ(out.Type(), (BarType{BarUnit::Minute, 5}));
  ExpectSameBars(out, want);
}

TEST(BarResample, RefusesWhatCannotBeMade) {
  CBarSet minutes;
  // Two minutes let one source serve several refusals: 5 is no multiple of 2, while 4 is, so only
  // the session can be at fault there.
  minutes.SetType({BarUnit::Minute, 2});
  minutes.Add(DT(2024, 1, 2, 9, 30), 1, 1, 1, 1);
  CBarSet days;
  days.Add(DT(2024, 1, 3), 1, 1, 1, 1);
  // Dated before the bar above it. The request for 60 minutes is still refused as finer, so the
  // type is judged before the order.
  days.Add(DT(2024, 1, 2), 1, 1, 1, 1);
  const struct {
    const CBarSet* in;
    BarType to;
    int session;
    int result;
  } cases[] = {
      {&minutes, {BarUnit::Minute, 1}, 0, kResampleFiner},
      {&minutes, {BarUnit::Second, 30}, 0, kResampleFiner},
      {&minutes, {BarUnit::Tick, 1}, 0, kResampleFiner},
      {&minutes, {BarUnit::Minute, 5}, 0, kResampleNoMultiple},
      {&minutes, {BarUnit::Minute, 4}, 86400, kResampleBadSession},
      {&minutes, {BarUnit::Minute, 4}, -1, kResampleBadSession},
      {&days, {BarUnit::Minute, 60}, 0, kResampleFiner},
      {&days, {BarUnit::Week, 1}, 0, kResampleUnsorted},
  };
  for (const auto& c : cases) {
    CBarSet out;
    // A bar left from before, to show that a refusal empties the output.
    out.Add(DT(2024, 1, 1), 1, 1, 1, 1);
    EXPECT_EQ(ResampleBars(*c.in, c.to, out, c.session), c.result) << BarTypeText(c.to);
    EXPECT_EQ(out.Count(), 0u);
  }
}

struct PandasCase {
  const char* name;
  BarType to;
  const char* rule;
  // Start of the session in seconds after midnight, from 0 to 86399: 34200 is 09:30 and 64800 is
  // 18:00.
  int session;
  bool days;  // from daily bars, else from minute bars
};

class BarResamplePandas : public testing::TestWithParam<PandasCase> {};

// Gives the same bars, rule and session start to ResampleBars and to pandas, then expects
// identical results.
TEST_P(BarResamplePandas, MatchesPandas) {
  if (const std::string missing = test::PandasMissing(); !missing.empty()) GTEST_SKIP() << missing;
  const PandasCase& c = GetParam();
  // Minute bars of ten trading days from 09:30 to 16:00 with holes; or
  // two years of weekdays.
  const CBarSet in = c.days ? test::MakeBars(520, 11, {DT(2023, 1, 2), 86400, 0, 86400, 0})
                            : test::MakeBars(3900, 7, {DT(2024, 1, 1, 9, 30), 60, 34200, 57600, 13});
  CBarSet src = in;
  src.SetType(c.days ? BarType{BarUnit::Day, 1} : BarType{BarUnit::Minute, 1});
  CBarSet out;
  ASSERT_EQ(ResampleBars(src, c.to, out, c.session), kResampleOk);
  std::string error;
  const CBarSet want = test::PandasResample(src, c.rule, c.session, error);
  // A non-empty error means that pandas gave no result to compare with, which must not pass for a
  // difference in the bars.
  ASSERT_TRUE(error.empty()) << error;
  ExpectSameBars(out, want);
}

// The pairs differ in one thing at a time. With a session from 09:30 the hours start at 09:30 and
// 10:30, from midnight at 09:00 and 10:00. With an evening session, a bar at 10:00 belongs to the
// day that began at 18:00 the evening before.
const PandasCase kPandasCases[] = {
    {"five_minutes", {BarUnit::Minute, 5}, "5min", 0, false},
    {"hours_from_the_session_start", {BarUnit::Minute, 60}, "60min", 34200, false},
    {"hours_from_midnight", {BarUnit::Minute, 60}, "60min", 0, false},
    {"days_from_minutes", {BarUnit::Day, 1}, "1D", 0, false},
    {"days_of_an_evening_session", {BarUnit::Day, 1}, "1D", 64800, false},
    {"weeks_from_monday", {BarUnit::Week, 1}, "W-MON", 0, true},
    {"months", {BarUnit::Month, 1}, "MS", 0, true},
};
INSTANTIATE_TEST_SUITE_P(Rules, BarResamplePandas, testing::ValuesIn(kPandasCases),
                         [](const testing::TestParamInfo<PandasCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace karvel
