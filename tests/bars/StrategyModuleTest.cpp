/*
 * Runs strategy modules over generated bars and checks the trades, equity, summary, status and
 * message that come back. One test compares an in-process run with figures a Python script works
 * out from the same bars and parameters, and another offers the loader modules it has to reject. A
 * third runs a misbehaving module in a child process, so that a crash or an endless loop ends the
 * child and not the test program. The script's output is read by the same ReadHarnessResult that
 * the round-trip test at the end covers, so the comparison rests on that test too.
 */
#include <gtest/gtest.h>

#include <array>
#include <filesystem>

#include "karvel/bars/BarFile.h"
#include "karvel/bars/StrategyModule.h"
#include "karvel/bars/StrategyResultFile.h"
#include "karvel/platform/DynLib.h"
#include "support/PandasOracle.h"
#include "support/TempDir.h"
#include "tests/bars/BarWalk.h"
#include "tests/datetime/MakeDateTime.h"

namespace karvel {
namespace {

using test::DT;

CBarSet Days(std::size_t n, std::uint32_t seed) {
  return test::MakeBars(n, seed, {DT(2022, 1, 3), 86400, 0, 86400, 0});
}

// The name becomes part of the test's name, so it has to be unique in the table and made of
// letters, digits and underscores. The numbers go both to the module and to the script.
struct SampleCase {
  const char* name;
  int fast;
  int slow;
  double size;
  double cost;
  double slippage;
};

class SampleStrategy : public testing::TestWithParam<SampleCase> {};

// Runs the module in this process: in the Windows build, the DLL under Wine.
TEST_P(SampleStrategy, MatchesThePythonReference) {
  const SampleCase& c = GetParam();
  const CBarSet bars = Days(700, 5);
  HarnessOptions options;
  // std::to_string writes six decimals, so size 2 travels as 2.000000 and slippage 0.05 reaches
  // the script as 0.050000. The module's run gets cost and slippage as doubles, so a case with
  // more than six decimals would give the two sides different inputs.
  options.params =
      "fast=" + std::to_string(c.fast) + " slow=" + std::to_string(c.slow) + " size=" + std::to_string(c.size);
  options.cost = c.cost;
  options.slippage = c.slippage;
  HarnessResult result;
  ASSERT_EQ(RunStrategyModule(bars, KARVEL_SAMPLE_STRATEGY, options, result), kHarnessOk) << result.message;

  test::TempDir dir;
  const std::string in = dir.Write("bars.csv", BarFileText(bars));
  const std::string out = dir.Sub("reference.txt");
  std::string error;
  const std::string text =
      test::RunBarsScript("ma_cross_reference.py",
                          {in, out, std::to_string(c.fast), std::to_string(c.slow), std::to_string(c.size),
                           std::to_string(c.cost), std::to_string(c.slippage)},
                          out, error);
  // Without script output the test is skipped with the reason and does not fail, so a passing run
  // alone does not show that the comparison took place.
  if (text.empty()) GTEST_SKIP() << error;
  HarnessResult want;
  ASSERT_EQ(ReadHarnessResult(text, want, error), 0) << error;
  // Two empty results would agree as well, so the reference must hold at least six trades.
  ASSERT_GT(want.trades.size(), 5u);
  // This has to stop the test on a difference, because the loop indexes both lists by the
  // reference's count.
  ASSERT_EQ(result.trades.size(), want.trades.size());
  for (std::size_t i = 0; i < want.trades.size(); ++i) {
    const HarnessTrade &g = result.trades[i], &w = want.trades[i];
    EXPECT_EQ(g.entryTime.GetDT(), w.entryTime.GetDT()) << i;
    EXPECT_EQ(g.exitTime.GetDT(), w.exitTime.GetDT()) << i;
    EXPECT_DOUBLE_EQ(g.entryPrice, w.entryPrice) << i;
    EXPECT_DOUBLE_EQ(g.exitPrice, w.exitPrice) << i;
    EXPECT_DOUBLE_EQ(g.size, w.size) << i;
    EXPECT_DOUBLE_EQ(g.result, w.result) << i;
  }
  ASSERT_EQ(result.equity.size(), want.equity.size());
  for (std::size_t i = 0; i < want.equity.size(); ++i) {
    // Equity is a running figure in which rounding can build up, hence a tolerance of 1e-9 where
    // the trade prices are compared to within a few units in the last place.
    EXPECT_NEAR(result.equity[i].equity, want.equity[i].equity, 1e-9) << i;
    EXPECT_EQ(result.equity[i].position, want.equity[i].position) << i;
  }
  EXPECT_NEAR(result.summary.net, want.summary.net, 1e-9);
  EXPECT_NEAR(result.summary.maxDrawdown, want.summary.maxDrawdown, 1e-9);
  EXPECT_EQ(result.summary.wonShare, want.summary.wonShare);
}

const SampleCase kSampleCases[] = {
    {"plain", 5, 20, 1, 0, 0},
    {"with_cost_slippage_and_size", 10, 30, 2, 1.5, 0.05},
};
INSTANTIATE_TEST_SUITE_P(Runs, SampleStrategy, testing::ValuesIn(kSampleCases),
                         [](const testing::TestParamInfo<SampleCase>& info) { return std::string(info.param.name); });

TEST(StrategyModule, ModulesThatAreNoStrategyAreNamed) {
  const CBarSet bars = Days(10, 1);
  // This module exists and is refused for what it is, while the two paths above it in the table
  // fail at loading.
  const std::string other = std::string(KARVEL_STUB_MODULE_DIR) + "/" + platform::ModuleFileName("nvxzip");
  const std::pair<std::string, const char*> cases[] = {
      {test::TestRoot().generic_string() + "/none/" + platform::ModuleFileName("missing"), "cannot load"},
      {"relative/" + platform::ModuleFileName("ma_cross"), "cannot load"},
      {other, "is no strategy"},
  };
  // The status is the same for every row, so the message is what tells a module that did not load
  // from one that is no strategy.
  for (const auto& [path, why] : cases) {
    HarnessResult result;
    EXPECT_EQ(RunStrategyModule(bars, path.c_str(), {}, result), kHarnessNoStrategy) << path;
    EXPECT_NE(result.message.find(why), std::string::npos) << result.message;
  }
}

// The mode is passed as the parameter text, which the module keeps in a 16-byte buffer: a mode of
// 16 or more characters would make its Create return null, just like "refuse". An empty message
// matches any text.
struct ChildCase {
  const char* mode;
  int status;
  const char* message;
  std::size_t trades;
};

class StrategyChild : public testing::TestWithParam<ChildCase> {};

TEST_P(StrategyChild, EndsTheRunCleanly) {
  const ChildCase& c = GetParam();
  test::TempDir dir;
  HarnessOptions options;
  options.params = c.mode;
  // A hanging module uses up its whole limit, so that case gets a short one. The others get a
  // minute, so that a slow machine is not taken for a hang.
  options.timeLimitMs = c.status == kHarnessTimedOut ? 1500 : 60000;
  HarnessResult result;
  // Six bars are enough to reach index 2, where the module crashes, hangs or sends its bad order.
  // In the "buy" mode it sends one order and no closing one, yet one trade is expected, so a
  // position still open at the end counts as a trade.
  EXPECT_EQ(RunStrategyInChild({KARVEL_BARS_EXE}, Days(6, 2), KARVEL_MISBEHAVING_STRATEGY, options,
                               dir.path().generic_string(), result),
            c.status)
      << result.message;
  EXPECT_NE(result.message.find(c.message), std::string::npos) << result.message;
  EXPECT_EQ(result.trades.size(), c.trades);
  // The files of the run are gone.
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

const ChildCase kChildCases[] = {
    {"buy", kHarnessOk, "", 1},
    {"crash", kHarnessCrashed, "ended with exit code", 0},
    {"hang", kHarnessTimedOut, "limit of 1500 ms", 0},
    {"nonsense", kHarnessNonsense, "order size 0", 0},
    {"refuse", kHarnessRefused, "refused", 0},
};
INSTANTIATE_TEST_SUITE_P(Modes, StrategyChild, testing::ValuesIn(kChildCases),
                         [](const testing::TestParamInfo<ChildCase>& info) { return std::string(info.param.mode); });

TEST(StrategyResultFile, ReadsWhatItWritesAndRefusesTheRest) {
  HarnessResult result;
  result.status = kHarnessNonsense;
  // Tabs separate the fields of the text form, so a tab in the message comes back as a space, and
  // double quotes come back as single ones.
  result.message = "odd\torder \"here\"";
  // 1.0 / 3 and 0.1 have no exact binary value, and they are compared for exact equality below, so
  // the text has to carry enough digits to restore the same double.
  result.trades.push_back({DT(2024, 1, 2), DT(2024, 1, 5, 16, 30), 10.25, 1.0 / 3, -2, 0.1});
  result.equity.push_back({DT(2024, 1, 2), -0.5, 1});
  const std::string text = HarnessResultText(result);
  HarnessResult back;
  std::string error;
  ASSERT_EQ(ReadHarnessResult(text, back, error), 0) << error;
  EXPECT_EQ(back.status, result.status);
  EXPECT_EQ(back.message, "odd order 'here'");
  ASSERT_EQ(back.trades.size(), 1u);
  const HarnessTrade &t = back.trades[0], &w = result.trades[0];
  EXPECT_EQ(t.entryTime.GetDT(), w.entryTime.GetDT());
  EXPECT_EQ(t.exitTime.GetDT(), w.exitTime.GetDT());
  EXPECT_EQ((std::array{t.entryPrice, t.exitPrice, t.size, t.result}),
            (std::array{w.entryPrice, w.exitPrice, w.size, w.result}));
  ASSERT_EQ(back.equity.size(), 1u);
  EXPECT_EQ(back.equity[0].time.GetDT(), 20240102000000);
  EXPECT_EQ(back.equity[0].equity, -0.5);
  EXPECT_EQ(back.equity[0].position, 1);
  // The summary of the original was left unset, so the one read back has to come from the trades
  // and points themselves.
  EXPECT_EQ(back.summary, Summarize(result.trades, result.equity));

  // Cutting four characters takes away the closing "end" and its line feed. The bad trade has 2024
  // where a full time belongs, and the bad point has month 13.
  const std::pair<std::string, const char*> refused[] = {
      {"", "empty"},
      {"something else\n", "not a result file"},
      {text.substr(0, text.size() - 4), "ends before its last line"},
      {"result\t1\ntrade\t20240102000000\t2024\t1\t1\t1\t1\nend\n", "trade not read"},
      {"result\t1\npoint\t20241302000000\t1\t1\nend\n", "point not read"},
      {"result\t1\nbogus\nend\n", "unknown line"},
  };
  for (const auto& [bad, why] : refused) {
    EXPECT_EQ(ReadHarnessResult(bad, back, error), -1) << bad;
    EXPECT_NE(error.find(why), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace karvel
