/*
 * Drives the strategy harness with scripted orders on six hand-made daily bars, so that each fill,
 * trade and equity value can be worked out on paper. A test sets up a Script, points g_script at
 * it and calls RunStrategy, whose callbacks look up the orders for the current bar and record what
 * they saw. The counters in the script then tell whether the end and destroy calls came. Summarize
 * is tested apart, on trades and equity made by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <utility>
#include <vector>

#include "karvel/bars/StrategyHarness.h"
#include "karvel/values/CDataValueTable.h"
#include "tests/datetime/MakeDateTime.h"

namespace karvel {
namespace {

using test::DT;

// A strategy that places the orders of a script: orders by bar index.
struct Script {
  // Bar indexes start at 0, so the default of -1 for fail matches no bar and the script runs
  // through.
  explicit Script(std::map<int, std::vector<KarvelOrder>> o = {}, int fail = -1) : orders(std::move(o)), failAt(fail) {}
  std::map<int, std::vector<KarvelOrder>> orders;
  int failAt = -1;  // onBar returns -1 there
  int ends = 0;
  // The destroy call only counts. The script lives on the test's stack, so it can still be read
  // after the run and must not be freed.
  int destroyed = 0;
  std::vector<double> positions;  // the position seen at each bar
};
// The calls are plain function pointers, so their lambdas cannot capture the test's script; create
// hands it over from here. It must be set before RunStrategy.
Script* g_script = nullptr;

const KarvelStrategyCalls kScripted = {
    KARVEL_STRATEGY_VERSION,
    [](const char*) -> void* { return g_script; },
    [](void* self, const KarvelBar* bar, const KarvelPosition* position, KarvelOrder* out, int capacity) {
      auto* s = static_cast<Script*>(self);
      // Noted before the failure check, so the failing bar is recorded as well.
      s->positions.push_back(position->size);
      if (bar->index == s->failAt) return -1;
      const auto it = s->orders.find(bar->index);
      if (it == s->orders.end()) return 0;
      int n = 0;
      for (const KarvelOrder& o : it->second) {
        // Writes no more than fits but goes on counting, so the harness learns of too many orders
        // from the returned number without a write past its array.
        if (n < capacity) out[n] = o;
        ++n;
      }
      return n;
    },
    [](void* self, const KarvelPosition*) { ++static_cast<Script*>(self)->ends; },
    [](void* self) { ++static_cast<Script*>(self)->destroyed; },
};

// Six daily bars: open, high, low, close.
CBarSet SixBars() {
  CBarSet bars;
  const float p[6][4] = {{10, 11, 9, 10},  {10.5f, 12, 10, 11.5f}, {11.5f, 13, 11, 12.5f},
                         {13, 14, 12, 12}, {12, 12.5f, 10, 10.5f}, {10, 11, 9.5f, 11}};
  for (int i = 0; i < 6; ++i) bars.Add(DT(2024, 1, 2 + i), p[i][0], p[i][1], p[i][2], p[i][3]);
  return bars;
}

// A positive size buys and a negative one sells. A market order has no price, so 0 is passed, a
// value the harness refuses for a limit.
constexpr KarvelOrder Market(double size) { return {KARVEL_ORDER_MARKET, size, 0}; }
constexpr KarvelOrder Stop(double size, double price) { return {KARVEL_ORDER_STOP, size, price}; }
constexpr KarvelOrder Limit(double size, double price) { return {KARVEL_ORDER_LIMIT, size, price}; }

// A trade names its bars by index, stored as doubles beside the prices and cast back when
// compared. A negative size is a short trade.
struct FillCase {
  const char* name;
  std::map<int, std::vector<KarvelOrder>> orders;
  double cost;
  double slippage;
  // Trades as entry bar, exit bar, entry price, exit price, size.
  std::vector<std::array<double, 5>> trades;
};

// Orders given at one bar work during the next one only. A buy at bar 0 fills at bar 1's open,
// 10.5, or 10.75 with slippage 0.25. The stop at 12.5 lies inside bar 2 and fills at 12.6 with
// slippage 0.1; one at 12 before the open of 13 fills at 13. Limits take no slippage: the sell at
// 12.5 gets the open of 13. Entries at 10.5 and 11.5 average to 11. What is open at the end closes
// at the last close, 11.
const FillCase kFills[] = {
    {"market_orders_fill_at_the_next_open", {{0, {Market(1)}}, {2, {Market(-1)}}}, 0, 0, {{1, 3, 10.5, 13, 1}}},
    {"slippage_and_cost_go_against_the_trader",
     {{0, {Market(2)}}, {2, {Market(-2)}}},
     1.5,
     0.25,
     {{1, 3, 10.75, 12.75, 2}}},
    {"a_stop_not_reached_does_not_fill_and_lapses", {{0, {Stop(1, 12.5)}}, {1, {}}}, 0, 0, {}},
    {"a_stop_fills_at_its_price_or_a_gap_open",
     {{1, {Stop(1, 12.5)}}, {2, {Stop(-1, 11.5)}}, {3, {Stop(-1, 11)}}},
     0,
     0.1,
     {{2, 4, 12.6, 10.9, 1}}},
    {"a_stop_buy_over_a_gap_fills_at_the_open", {{2, {Stop(1, 12)}}}, 0, 0, {{3, 5, 13, 11, 1}}},
    {"limits_fill_at_their_price_or_a_better_open",
     {{0, {Limit(1, 10.25)}}, {2, {Limit(-1, 12.5)}}},
     0,
     0.5,
     {{1, 3, 10.25, 13, 1}}},
    {"a_reversal_closes_and_opens_the_other_way",
     {{0, {Market(1)}}, {1, {Market(-2)}}},
     0,
     0,
     {{1, 2, 10.5, 11.5, 1}, {2, 5, 11.5, 11, -1}}},
    {"adding_averages_the_entry_and_a_part_close_is_a_trade",
     {{0, {Market(1)}}, {1, {Market(1)}}, {3, {Market(-1)}}},
     0,
     0,
     {{1, 4, 11, 12, 1}, {1, 5, 11, 11, 1}}},
};

class HarnessFills : public testing::TestWithParam<FillCase> {};

TEST_P(HarnessFills, BookTheTrades) {
  const FillCase& c = GetParam();
  const CBarSet bars = SixBars();
  Script script(c.orders);
  g_script = &script;
  HarnessOptions options;
  options.cost = c.cost;
  options.slippage = c.slippage;
  HarnessResult result;
  ASSERT_EQ(RunStrategy(bars, kScripted, options, result), kHarnessOk) << result.message;
  EXPECT_EQ(script.ends, 1);
  EXPECT_EQ(script.destroyed, 1);
  ASSERT_EQ(result.trades.size(), c.trades.size());
  double net = 0;
  for (std::size_t i = 0; i < c.trades.size(); ++i) {
    const auto& want = c.trades[i];
    const HarnessTrade& got = result.trades[i];
    EXPECT_EQ(got.entryTime.GetDT(), bars.Time(static_cast<std::size_t>(want[0])).GetDT()) << i;
    EXPECT_EQ(got.exitTime.GetDT(), bars.Time(static_cast<std::size_t>(want[1])).GetDT()) << i;
    EXPECT_DOUBLE_EQ(got.entryPrice, want[2]) << i;
    EXPECT_DOUBLE_EQ(got.exitPrice, want[3]) << i;
    EXPECT_DOUBLE_EQ(got.size, want[4]) << i;
    // The sign of the size makes shorts come out right: from 11.5 to 11 with size -1 gives 0.5.
    // The cost is taken once per trade whatever its size: (12.75 - 10.75) * 2 - 1.5 = 2.5.
    EXPECT_DOUBLE_EQ(got.result, (want[3] - want[2]) * want[4] - c.cost) << i;
    net += got.result;
  }
  EXPECT_DOUBLE_EQ(result.summary.net, net);
  ASSERT_EQ(result.equity.size(), bars.Count());
  // Holds because the position is closed at the last bar, so nothing unrealized is left in the
  // equity.
  EXPECT_DOUBLE_EQ(result.equity.back().equity, net);
  EXPECT_EQ(result.equity.back().position, 0);
}

INSTANTIATE_TEST_SUITE_P(Orders, HarnessFills, testing::ValuesIn(kFills),
                         [](const testing::TestParamInfo<FillCase>& info) { return std::string(info.param.name); });

TEST(Harness, EquityAndPositionFollowTheBars) {
  const CBarSet bars = SixBars();
  Script script({{0, {Market(-1)}}});
  g_script = &script;
  HarnessResult result;
  ASSERT_EQ(RunStrategy(bars, kScripted, {}, result), kHarnessOk);
  // Short from 10.5: equity at each close, the last one after the close-out.
  const double want[6] = {0, -1, -2, -1.5, 0, -0.5};
  for (std::size_t i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(result.equity[i].equity, want[i]) << i;
  // The order from bar 0 fills at bar 1's open, before the strategy is called for bar 1, so it
  // already sees -1 there.
  EXPECT_EQ(script.positions, (std::vector<double>{0, -1, -1, -1, -1, -1}));
  CDataValueTable table;
  EXPECT_EQ(result.EquityTable(table), 6);
  EXPECT_EQ(table.GetNumFld(), 3);
  // Rows and columns count from 0: row 3 is the fourth bar and column 1 the equity.
  EXPECT_DOUBLE_EQ(table.GetSet(3)->GetValDouble(1), -1.5);
}

// Two of four trades win, so the share is 0.5, and the profit factor is (3 + 2) / (1 + 1) = 2.5.
// The deepest fall is from the peak of 4 to 1.5, which is 2.5 and not the earlier 3 to 2.
TEST(Harness, SummaryOfTradesAndDrawdown) {
  std::vector<HarnessTrade> trades(4);
  const double results[4] = {3, -1, 2, -1};
  for (int i = 0; i < 4; ++i) trades[static_cast<std::size_t>(i)].result = results[i];
  std::vector<HarnessPoint> equity;
  for (const double e : {0.0, 3.0, 2.0, 4.0, 1.5, 3.0}) equity.push_back({CNVXDateTime(), e, 0});
  const HarnessSummary s = Summarize(trades, equity);
  EXPECT_DOUBLE_EQ(s.net, 3);
  EXPECT_EQ(s.trades, 4);
  EXPECT_DOUBLE_EQ(s.wonShare, 0.5);
  EXPECT_DOUBLE_EQ(s.maxDrawdown, 2.5);
  EXPECT_DOUBLE_EQ(s.profitFactor, 2.5);
  // No trades must give the default values and not a division by zero; a win without any loss
  // gives an infinite profit factor.
  EXPECT_EQ(Summarize({}, {}), HarnessSummary{});
  EXPECT_TRUE(std::isinf(Summarize({trades[0]}, {}).profitFactor));
}

// Each case buys at bar 0 and goes wrong at bar 2, so there is an open position to settle when the
// run breaks off.
TEST(Harness, ANonsenseOrFailingStrategyEndsTheRunWithTheTradesSoFar) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    std::map<int, std::vector<KarvelOrder>> orders;
    int failAt;
    int status;
    const char* message;
  } cases[] = {
      {{{0, {Market(1)}}, {2, {{7, 1, 0}}}}, -1, kHarnessNonsense, "unknown order type at bar 2"},
      {{{0, {Market(1)}}, {2, {Market(nan)}}}, -1, kHarnessNonsense, "order size 0 or not a number at bar 2"},
      {{{0, {Market(1)}}, {2, {Market(0)}}}, -1, kHarnessNonsense, "order size 0 or not a number at bar 2"},
      {{{0, {Market(1)}}, {2, {Limit(1, -3)}}}, -1, kHarnessNonsense, "order price not above 0 at bar 2"},
      {{{0, {Market(1)}}, {2, std::vector<KarvelOrder>(17, Market(1))}},
       -1,
       kHarnessNonsense,
       "returned 17 orders at bar 2"},
      {{{0, {Market(1)}}}, 2, kHarnessFailed, "failed (-1) at bar 2"},
  };
  for (const auto& c : cases) {
    Script script(c.orders, c.failAt);
    g_script = &script;
    HarnessResult result;
    EXPECT_EQ(RunStrategy(SixBars(), kScripted, {}, result), c.status);
    EXPECT_NE(result.message.find(c.message), std::string::npos) << result.message;
    // A run that breaks off does not get the end call, but the strategy is still destroyed once.
    EXPECT_EQ(script.ends, 0);
    EXPECT_EQ(script.destroyed, 1);
    // The long position from bar 1 is closed at bar 2's close.
    ASSERT_EQ(result.trades.size(), 1u) << c.message;
    EXPECT_DOUBLE_EQ(result.trades[0].exitPrice, 12.5);
    // One point for each of bars 0 to 2; the bar at fault is included.
    EXPECT_EQ(result.equity.size(), 3u);
  }
}

TEST(Harness, RefusesStrategiesThatCannotRun) {
  // Each copy of the working calls is spoiled in one place, so the status can come only from that
  // change.
  KarvelStrategyCalls oldVersion = kScripted;
  oldVersion.version = 0;
  KarvelStrategyCalls noEnd = kScripted;
  noEnd.onEnd = nullptr;
  KarvelStrategyCalls refusing = kScripted;
  refusing.create = [](const char*) -> void* { return nullptr; };
  const struct {
    const KarvelStrategyCalls* calls;
    bool bars;
    int status;
  } cases[] = {
      {&oldVersion, true, kHarnessBadVersion},
      {&noEnd, true, kHarnessNoStrategy},
      {&refusing, true, kHarnessRefused},
      {&kScripted, false, kHarnessNoBars},
  };
  for (const auto& c : cases) {
    Script script;
    g_script = &script;
    HarnessResult result;
    EXPECT_EQ(RunStrategy(c.bars ? SixBars() : CBarSet(), *c.calls, {}, result), c.status);
    EXPECT_FALSE(result.message.empty());
    // None of these refusals may reach the destroy call, including the one where create itself
    // returned null.
    EXPECT_EQ(script.destroyed, 0);
  }
}

}  // namespace
}  // namespace karvel
