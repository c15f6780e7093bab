/*
 * Merges runs of neighbouring bars that fall into the same period. Check first refuses targets
 * that the input bars cannot fill exactly, and input out of time order; ResampleBars then walks
 * the bars once, comparing the PeriodStart of each with that of the first bar in the run. The
 * session start is subtracted before the period is computed and added back for the label.
 */
#include "karvel/bars/BarResample.h"

#include <algorithm>

#include "karvel/bars/BarTypes.h"
#include "karvel/bars/detail/BarText.h"
#include "karvel/core/Calendar.h"

namespace karvel {

namespace {

using detail::FromSeconds;
using detail::SecondsOf;

constexpr long long kDay = 86400;
constexpr long long kMonday = 4;  // 1970-01-05, the first Monday, is day 4

// The rank of a unit by length; ticks below seconds.
int Rank(BarUnit unit) { return static_cast<int>(unit); }

// The start, in SecondsOf's count, of the period of `to` holding `seconds`
// (already shifted back by the session start).
long long PeriodStart(long long seconds, BarType to) {
  const long long n = to.count;
  switch (to.unit) {
    case BarUnit::Tick: return seconds;
    case BarUnit::Second:
    case BarUnit::Minute: {
      const long long step = BarSeconds(to);
      if (kDay % step == 0) {
        // Counted within the day: 4 hours are 14400 seconds, so 50000 seconds into a day belongs
        // to the period starting at 43200.
        const long long day = calendar::FloorDiv(seconds, kDay) * kDay;
        return day + calendar::FloorDiv(seconds - day, step) * step;
      }
      return calendar::FloorDiv(seconds, step) * step;
    }
    case BarUnit::Day: return calendar::FloorDiv(calendar::FloorDiv(seconds, kDay), n) * n * kDay;
    case BarUnit::Week: {
      // Shifted so that Monday is 0: day 10, a Sunday, becomes 6, rounds down to 0 and gives day 4
      // again.
      const long long days = calendar::FloorDiv(seconds, kDay) - kMonday;
      return (calendar::FloorDiv(days, 7 * n) * 7 * n + kMonday) * kDay;
    }
    case BarUnit::Month: {
      const calendar::CivilDate d = calendar::CivilFromDays(calendar::FloorDiv(seconds, kDay));
      // Months since year 0. For quarters, May 1970 is 23644, which rounds down to 23643, April
      // 1970.
      const long long months = calendar::FloorDiv(d.year * 12 + d.month - 1, n) * n;
      return calendar::DaysFromCivil(calendar::FloorDiv(months, 12), months - calendar::FloorDiv(months, 12) * 12 + 1,
                                     1) *
             kDay;
    }
  }
  return seconds;
}

int Check(const CBarSet& in, BarType to, int sessionStart) {
  const BarType from = in.Type();
  if (sessionStart < 0 || sessionStart >= kDay) return kResampleBadSession;
  if (to.unit == BarUnit::Tick || to.count < 1 || Rank(to.unit) < Rank(from.unit)) return kResampleFiner;
  const long long fromSeconds = BarSeconds(from), toSeconds = BarSeconds(to);
  // BarSeconds is 0 for ticks, days and longer units, so this compares seconds and minutes only:
  // 45-second bars cannot make 1-minute bars.
  if (toSeconds > 0 && fromSeconds > 0) {
    if (toSeconds < fromSeconds) return kResampleFiner;
    if (toSeconds % fromSeconds != 0) return kResampleNoMultiple;
  }
  // 2-day bars cannot make 3-day bars.
  if (from.unit == to.unit && to.unit >= BarUnit::Day && to.count % from.count != 0) {
    return to.count < from.count ? kResampleFiner : kResampleNoMultiple;
  }
  // Weeks do not make months.
  if (from.unit == BarUnit::Week && to.unit == BarUnit::Month) return kResampleNoMultiple;
  // The merge joins neighbours only, so unsorted bars would give the same period several times.
  if (!std::ranges::is_sorted(in.Times(), {}, &CNVXDateTime::GetDT)) return kResampleUnsorted;
  return kResampleOk;
}

}  // namespace

int ResampleBars(const CBarSet& in, BarType to, CBarSet& out, int sessionStart) {
  // `in` and `out` must be different sets, since this empties `out` before `in` is read.
  out.Clear();
  if (const int r = Check(in, to, sessionStart); r != kResampleOk) return r;
  out.SetType(to);
  const auto& open = in.Series(BarField::Open);
  const auto& high = in.Series(BarField::High);
  const auto& low = in.Series(BarField::Low);
  const auto& close = in.Series(BarField::Close);
  const auto& volume = in.Series(BarField::Volume);
  const auto& interest = in.Series(BarField::OpenInterest);
  std::size_t i = 0;
  while (i < in.Count()) {
    // With a session start of 17:00, a bar at 16:00 falls into the day that began at 17:00 the day
    // before.
    const long long start = PeriodStart(SecondsOf(in.Time(i)) - sessionStart, to);
    std::size_t j = i + 1;
    float hi = high[i], lo = low[i];
    // Summed as double, because a float no longer holds every whole number above 16777216.
    double vol = volume[i];
    for (; j < in.Count() && PeriodStart(SecondsOf(in.Time(j)) - sessionStart, to) == start; ++j) {
      hi = std::max(hi, high[j]);
      lo = std::min(lo, low[j]);
      vol += volume[j];
    }
    out.Add(FromSeconds(start + sessionStart), open[i], hi, lo, close[j - 1], static_cast<float>(vol), interest[j - 1]);
    i = j;
  }
  return kResampleOk;
}

}  // namespace karvel
