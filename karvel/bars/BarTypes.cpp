/*
 * Converts bar types to and from short text, infers the type from a list of times and looks for
 * holes between bars. Hours have no unit of their own: they are stored as minutes, which
 * ParseBarType multiplies out and BarTypeText folds back. GuessBarType and IsGap both measure
 * steps in seconds and treat intraday bars differently from longer ones, since nights and weekends
 * leave steps that are no sign of the bar length.
 */
#include "karvel/bars/BarTypes.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>

#include "karvel/bars/detail/BarText.h"
#include "karvel/core/Calendar.h"

namespace karvel {

namespace {
struct UnitName {
  std::string_view name;
  BarUnit unit;
  int factor;  // counts of `unit` per one of this name
};
constexpr std::array<UnitName, 17> kUnitNames = {{
    {"tick", BarUnit::Tick, 1},
    {"ticks", BarUnit::Tick, 1},
    {"s", BarUnit::Second, 1},
    {"sec", BarUnit::Second, 1},
    {"second", BarUnit::Second, 1},
    {"m", BarUnit::Minute, 1},
    {"min", BarUnit::Minute, 1},
    {"minute", BarUnit::Minute, 1},
    {"h", BarUnit::Minute, 60},
    {"hour", BarUnit::Minute, 60},
    {"d", BarUnit::Day, 1},
    {"day", BarUnit::Day, 1},
    {"w", BarUnit::Week, 1},
    {"week", BarUnit::Week, 1},
    {"mo", BarUnit::Month, 1},
    {"month", BarUnit::Month, 1},
    {"hours", BarUnit::Minute, 60},
}};
}  // namespace

// 120 minutes give "2h" and 90 give "90min"; ParseBarType reads both back to the same count.
std::string BarTypeText(BarType type) {
  std::string n = std::to_string(type.count);
  switch (type.unit) {
    case BarUnit::Tick: return "tick";
    case BarUnit::Second: return n + "s";
    case BarUnit::Minute: return type.count % 60 == 0 ? std::to_string(type.count / 60) + "h" : n + "min";
    case BarUnit::Day: return n + "d";
    case BarUnit::Week: return n + "w";
    case BarUnit::Month: return n + "mo";
  }
  return n;
}

int ParseBarType(std::string_view text, BarType& type) {
  int count = 1;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), count);
  // An error after digits means a number too large for int. Without digits `end` stays at the
  // start and the count is 1, so "min" means one minute.
  if (ec != std::errc() && end != text.data()) return -1;
  if (end == text.data()) count = 1;
  std::string unit(end, text.data() + text.size());
  std::ranges::transform(unit, unit.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  const auto* hit = std::ranges::find(kUnitNames, unit, &UnitName::name);
  // The whole rest must be a known name, so "5 min" with a blank is refused. The upper limit keeps
  // the count times 60 within int.
  if (hit == kUnitNames.end() || count < 1 || count > 1000000) return -1;
  if (hit->unit == BarUnit::Tick && end != text.data()) return -1;
  type = BarType{hit->unit, hit->unit == BarUnit::Tick ? 1 : count * hit->factor};
  return 0;
}

// Expects times in order; steps backwards are dropped, not measured.
BarType GuessBarType(const std::vector<CNVXDateTime>& times) {
  if (times.size() < 2) return BarType{};
  std::vector<long long> steps;
  steps.reserve(times.size() - 1);
  bool midnight = true;
  for (std::size_t i = 0; i < times.size(); ++i) {
    midnight = midnight && times[i].GetTime() == 0;
    if (i > 0) steps.push_back(detail::SecondsOf(times[i]) - detail::SecondsOf(times[i - 1]));
  }
  const auto zero = std::ranges::count(steps, 0LL);
  // Ticks often share a second: of 4 steps, at least 3 must be zero.
  if (static_cast<std::size_t>(zero) * 2 > steps.size()) return BarType{BarUnit::Tick, 1};
  std::erase_if(steps, [](long long s) { return s <= 0; });
  if (steps.empty()) return BarType{};
  if (midnight) {
    // The usual step: the middle one, so that weekends and holidays do not count.
    std::ranges::nth_element(steps, steps.begin() + static_cast<std::ptrdiff_t>(steps.size() / 2));
    const long long days = steps[steps.size() / 2] / 86400;
    // Months are 28 to 31 days long, so the longest unit is tested first.
    if (days >= 28) return BarType{BarUnit::Month, 1};
    if (days >= 7) return BarType{BarUnit::Week, 1};
    return BarType{BarUnit::Day, 1};
  }
  // Breaks in trading only lengthen steps, so the smallest shows the bar length: 300 seconds give
  // 5 minutes, 90 stay seconds.
  const long long smallest = std::ranges::min(steps);
  if (smallest % 60 == 0 && smallest < 86400) return BarType{BarUnit::Minute, static_cast<int>(smallest / 60)};
  if (smallest < 86400) return BarType{BarUnit::Second, static_cast<int>(smallest)};
  return BarType{BarUnit::Day, 1};
}

namespace {
// True when bars `a` and `b` (b after a) of `type` leave a hole between them.
bool IsGap(BarType type, const CNVXDateTime& a, const CNVXDateTime& b) {
  const long long sa = detail::SecondsOf(a), sb = detail::SecondsOf(b);
  const long long da = calendar::FloorDiv(sa, 86400), db = calendar::FloorDiv(sb, 86400);
  switch (type.unit) {
    case BarUnit::Tick: return false;
    case BarUnit::Second:
    // Only holes within one day count, so the night between two sessions is none.
    case BarUnit::Minute: return da == db && sb - sa > BarSeconds(type);
    case BarUnit::Day:
      // Friday to Monday passes over days 6 and 0 only and is no hole; a weekday without a bar,
      // even a holiday, is one.
      for (long long d = da + 1; d < db; ++d) {
        const int weekDay = calendar::WeekDay(d);
        if (weekDay != 0 && weekDay != 6) return true;
      }
      return false;
    case BarUnit::Week: return db - da > 7LL * type.count;
    case BarUnit::Month: return (b.GetYear() * 12 + b.m_nMonth) - (a.GetYear() * 12 + a.m_nMonth) > type.count;
  }
  return false;
}
}  // namespace

BarGaps FindBarGaps(const CBarSet& bars, std::size_t keep) {
  BarGaps gaps;
  for (std::size_t i = 1; i < bars.Count(); ++i) {
    if (!IsGap(bars.Type(), bars.Time(i - 1), bars.Time(i))) continue;
    ++gaps.count;
    // `count` goes on after `keep` holes are stored. The index is that of the bar before the hole.
    if (gaps.first.size() < keep) gaps.first.push_back(BarGap{i - 1});
  }
  return gaps;
}

long long BarSeconds(BarType type) {
  switch (type.unit) {
    case BarUnit::Tick: return 0;
    case BarUnit::Second: return type.count;
    case BarUnit::Minute: return type.count * 60LL;
    // 0 here means no length in seconds is given, even for days; callers must test for it before
    // dividing.
    default: return 0;
  }
}

}  // namespace karvel
