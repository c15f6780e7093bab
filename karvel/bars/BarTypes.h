// Bar types as text and as found from the times of bars.
//
// Text forms (any case): "tick"; a count and a unit: "30s", "30sec";
// "5min", "5m"; "1h", "4hour" (whole hours are minutes: "1h" is 60
// minutes); "1d", "day"; "1w", "week"; "1mo", "month" (a unit alone counts 1).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "karvel/Export.h"
#include "karvel/bars/CBarSet.h"

namespace karvel {

// "tick", "30s", "5min", "1h" (a whole number of hours), "1d", "1w", "1mo".
KARVEL_API std::string BarTypeText(BarType type);
// The bar type of `text`: 0, or -1 for a text that names none (a count
// below 1 too), `type` unchanged.
KARVEL_API int ParseBarType(std::string_view text, BarType& type);

// The bar type that times in order suggest: days, weeks or months for times
// all at midnight (by the usual step between them); else the smallest step
// as seconds or minutes; ticks when most steps are zero. Days for fewer
// than two times.
KARVEL_API BarType GuessBarType(const std::vector<CNVXDateTime>& times);

// Holes in a bar set of its own bar type: between bars of seconds or
// minutes on the same day, a step longer than one bar; between days, a
// weekday without a bar; between weeks, more than seven days; between
// months, a month without a bar. Ticks have none.
struct BarGap {
  std::size_t after = 0;  // the bar before the hole (the next one follows it)
  friend bool operator==(const BarGap&, const BarGap&) = default;
};
struct BarGaps {
  std::size_t count = 0;
  std::vector<BarGap> first;  // the first `keep` of them
};
KARVEL_API BarGaps FindBarGaps(const CBarSet& bars, std::size_t keep);

// Seconds of one bar of `type` for ticks, seconds and minutes; 0 for the others.
KARVEL_API long long BarSeconds(BarType type);

}  // namespace karvel
