// Making coarser bars of finer ones: ticks, seconds or minutes into more
// seconds, minutes, hours or days; days into weeks and months.
//
// The bars of one period become one bar: the open of the first, the highest
// high, the lowest low, the close and the open interest of the last, the sum
// of the volumes. Periods without bars give no bar.
//
// Periods are counted from the session start, a time of day: a period of N
// seconds or minutes starts at a whole multiple of N after the session
// start of its day (with N dividing a day; else counted from 1970-01-01 at
// the session start); a day runs from one session start to the next; weeks
// start on Monday, months on their first day, both at the session start.
// Counts above 1 of days, weeks and months are counted from 1970-01-01
// (which began a Thursday: weeks from Monday 1970-01-05), and from January
// of the year 0 for months. A bar is labelled with the start of its period.
#pragma once

#include "karvel/Export.h"
#include "karvel/bars/CBarSet.h"

namespace karvel {

// Results of ResampleBars.
enum : int {
  kResampleOk = 0,
  kResampleFiner = -1,       // `to` is finer than the bars' own type (or a tick)
  kResampleNoMultiple = -2,  // `to` is not a whole multiple of the bars' seconds or minutes
  kResampleUnsorted = -3,    // the bars are not in time order
  kResampleBadSession = -4,  // the session start is outside 0 ... 86399 seconds
};

// `out` = the bars of `in` in periods of `to` (its type set to `to`). One of
// the results above; `out` is empty on failure. `sessionStart` is the
// session's start in seconds after midnight.
KARVEL_API int ResampleBars(const CBarSet& in, BarType to, CBarSet& out, int sessionStart = 0);

}  // namespace karvel
