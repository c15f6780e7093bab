// The trades of a strategy test drawn on a chart: each trade's entry and
// exit as triangles at their prices (an entry below the price pointing up
// for a long trade, ...) joined by a segment, green for a gain and red for
// a loss (pens PositiveThin, NegativeThin; colours Positive, Negative).
#pragma once

#include <string>

#include "karvel/bars/CBarSet.h"
#include "karvel/chart/CChart.h"

namespace karvel {

// Reads the trades file at `path` and adds its trades to `pane`; a trade is
// placed at the first bar at or after its entry and exit times. The number
// of trades; -1 when the file cannot be read or is not a trades file
// (`error` says why).
int AddTradeMarks(const char* path, const CBarSet& bars, ChartPane& pane, std::string& error);

}  // namespace karvel
