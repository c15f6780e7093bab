// The strategy harness: drives a strategy (bars/StrategyApi.h) over a bar
// set and books its orders.
//
// Fills follow the rules of StrategyApi.h. Market and stop fills move by
// the slippage against the order (a buy fills higher, a sell lower); limit
// fills do not. Positions are one net position with an average entry price:
// an order in its direction adds to it, one against it closes it in part or
// whole (each close is one trade) and, when larger, opens the other way. The
// fixed cost is taken once from every trade's result. A position still open
// after the last bar is closed at the last close (without slippage) as a
// trade. Prices are the decimal numbers the bars' floats stand for (the
// shortest decimal that reads back as the float: 90.81, not
// 90.80999755859375); prices and money are doubles.
//
// The equity after each bar is the sum of closed trades' results and the
// open position valued at the close. The largest drawdown is the largest
// fall of that equity from its highest point before (which starts at 0).
// The profit factor is the sum of winning results over the sum of losing
// ones (negated); 0 without trades, infinity with wins and no losses.
//
// A strategy that refuses to start, fails, or returns nonsense ends the run
// where it happened: the trades up to there are booked, the open position
// is closed at the last bar read, and the status says what happened. A run
// in this process cannot survive a strategy that crashes or hangs: running
// it in a child process (bars/StrategyModule.h) can.
#pragma once

#include <string>
#include <vector>

#include "karvel/Export.h"
#include "karvel/bars/CBarSet.h"
#include "karvel/bars/StrategyApi.h"

namespace karvel {

class CDataValueTable;

struct HarnessOptions {
  double cost = 0;      // per trade, in money
  double slippage = 0;  // in price
  std::string params;   // given to the strategy's create
  int timeLimitMs = 0;  // for a run in a child process: 0 no limit
};

struct HarnessTrade {
  CNVXDateTime entryTime;
  CNVXDateTime exitTime;
  double entryPrice = 0;
  double exitPrice = 0;
  double size = 0;  // above 0 long, below 0 short
  double result = 0;
};

struct HarnessPoint {
  CNVXDateTime time;
  double equity = 0;
  double position = 0;
};

struct HarnessSummary {
  double net = 0;
  int trades = 0;
  double wonShare = 0;  // share of trades with a result above 0: 0 ... 1
  double maxDrawdown = 0;
  double profitFactor = 0;
  friend bool operator==(const HarnessSummary&, const HarnessSummary&) = default;
};

// Results of a run.
enum : int {
  kHarnessOk = 0,
  kHarnessNoStrategy = -1,  // the module cannot be loaded or has no entry point
  kHarnessBadVersion = -2,  // the strategy's version is not KARVEL_STRATEGY_VERSION
  kHarnessRefused = -3,     // create gave null
  kHarnessFailed = -4,      // onBar returned a negative number
  kHarnessNonsense = -5,    // orders that make no sense
  kHarnessCrashed = -6,     // the child process ended without a result
  kHarnessTimedOut = -7,    // the child process ran past the time limit
  kHarnessNoBars = -8,      // no bars to run over (or the bar file not read)
};

struct KARVEL_API HarnessResult {
  int status = kHarnessOk;
  std::string message;  // what happened when the status is not kHarnessOk
  std::vector<HarnessTrade> trades;
  std::vector<HarnessPoint> equity;  // one point per bar run over
  HarnessSummary summary;

  // The equity curve as a record table: fields "Date", "Equity" and
  // "Position", one set per point (the table's sets and fields replaced).
  // Returns the number of points.
  int EquityTable(CDataValueTable& table) const;
};

// Runs `calls` over `bars`; the status (also in `result`).
KARVEL_API int RunStrategy(const CBarSet& bars, const KarvelStrategyCalls& calls, const HarnessOptions& options,
                           HarnessResult& result);

// The summary of `trades` and the equity curve.
KARVEL_API HarnessSummary Summarize(const std::vector<HarnessTrade>& trades, const std::vector<HarnessPoint>& equity);

}  // namespace karvel
