// The results of a strategy run as files: the result file a run in a child
// process hands back, and the trades and equity files of the tool.
//
// The result file: tab-separated lines, "result 1" first, then "status"
// with the code and the message, one "trade" line per trade (entry time,
// exit time, entry price, exit price, size, result), one "point" line per
// equity point (time, equity, position), and "end" last; times as
// YYYYMMDDHHMMSS, numbers in their shortest exact form. A file without its
// last line is refused, so a child that died while writing is not taken
// for one that finished. The summary is made again from trades and points.
#pragma once

#include <string>
#include <string_view>

#include "karvel/Export.h"
#include "karvel/bars/StrategyHarness.h"

namespace karvel {

KARVEL_API std::string HarnessResultText(const HarnessResult& result);
// Reads HarnessResultText's form: 0, or -1 with `error` saying what is
// wrong (`result` then holds what was read before it).
KARVEL_API int ReadHarnessResult(std::string_view text, HarnessResult& result, std::string& error);

// "EntryTime,EntryPrice,ExitTime,ExitPrice,Size,Result", one line per
// trade, times "YYYY-MM-DD HH:MM:SS", numbers to ten significant digits.
KARVEL_API std::string TradesFileText(const HarnessResult& result);
// "Date,Equity,Position", one line per point.
KARVEL_API std::string EquityFileText(const HarnessResult& result);

}  // namespace karvel
