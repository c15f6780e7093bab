// The trades of a strategy test on a chart. The trades file is the one
// `karvel-bars test` writes: the header line
//   EntryTime,EntryPrice,ExitTime,ExitPrice,Size,Result
// then one line per trade, times "YYYY-MM-DD HH:MM:SS", the size above 0
// for a long trade and below 0 for a short one, the result the trade's
// gain (negative: a loss). Lines may end in CR LF; blank lines are skipped.
//
// Each trade is drawn at the first bars at or after its entry and exit
// times: a triangle at the entry price pointing into the trade's direction
// (up for a long trade), one at the exit price pointing the other way, and a
// segment from entry to exit; all in the colour of its result (colours
// Positive and Negative, pens PositiveThin and NegativeThin, for a gain and
// for a loss). A trade that lies after the last bar is not drawn.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "karvel/bars/CBarSet.h"
#include "karvel/chart/CChart.h"

namespace karvel {

struct ChartTrade {
  std::int64_t entryTime = 0;  // YYYYMMDDHHMMSS
  double entryPrice = 0;
  std::int64_t exitTime = 0;
  double exitPrice = 0;
  double size = 0;
  double result = 0;
};

// Reads the text of a trades file into `trades`. 0; -1 with `error`
// naming the line (from 1) and what is wrong with it: the header, a field
// missing or left over, a time that is no real one, a number that is not
// one (or not finite), a size of 0, an exit before the entry.
int ReadTradesText(std::string_view text, std::vector<ChartTrade>& trades, std::string& error);

// Reads the trades file at `path` and adds its trades to `pane`. The number
// of trades read; -1 when the file cannot be read or is no trades file
// (`error` says why, naming the file).
int AddTradeMarks(const char* path, const CBarSet& bars, ChartPane& pane, std::string& error);

}  // namespace karvel
