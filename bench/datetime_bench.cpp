// Date-time figures: day-number conversions against the civil-date library
// of date/date.h, parsing against strptime, writing against strftime, and
// sorting a million values by GetDT against sorting them by Compare.
#include <benchmark/benchmark.h>
#include <date/date.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <random>
#include <string>
#include <vector>

#include "karvel/datetime/CNVXDateTime.h"
#include "karvel/text/CTxt.h"

namespace {
using karvel::CNVXDateTime;

// Times CNVXDateTime at day numbers, day and trading-day shifts, month differences, parsing,
// writing and sorting; where there is a counterpart, it works on the same inputs. The inputs come
// from three caches filled on first use: DayOffsets feeds Values, and Values feeds Texts. The
// benchmarks fetch them before the timed loop, so filling them is not measured. The generators
// have fixed seeds, so repeated runs with the same standard library see the same data. Each loop
// hands its sum or its sorted data to DoNotOptimize, without which the compiler could drop the
// work.
constexpr int kConversions = 10'000'000;
constexpr int kTexts = 1'000'000;
// The largest offset, not the number of days: the 256 years hold 256 * 365 + 62 leap days = 93,502
// days, so the last day lies 93,501 after the first.
constexpr int kRangeDays = 93'501;  // 1900-01-01 .. 2155-12-31

// The lambda runs once, on the first call. The distribution includes both of its ends, so 0 and
// kRangeDays can both come up.
const std::vector<int>& DayOffsets() {
  static const std::vector<int> offsets = [] {
    std::mt19937 rng(42);
    std::uniform_int_distribution<int> d(0, kRangeDays);
    std::vector<int> v(kConversions);
    for (int& x : v) x = d(rng);
    return v;
  }();
  return offsets;
}

// There is one cache for one size: a call with another n rewrites the vector that earlier callers
// still refer to. Callers that need fewer values therefore also ask for kConversions and read just
// the front. n must not exceed kConversions, since element i takes its shift from offsets[i].
const std::vector<CNVXDateTime>& Values(int n) {
  static std::vector<CNVXDateTime> values;
  if (static_cast<int>(values.size()) != n) {
    values.assign(static_cast<std::size_t>(n), CNVXDateTime());
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> sec(0, 86399);
    const auto& offsets = DayOffsets();
    for (int i = 0; i < n; ++i) {
      // The shift starts from the date set here, so SetDate has to come first: offset 0 stays on
      // 1900-01-01 and 93,501 lands on 2155-12-31.
      values[static_cast<std::size_t>(i)].SetDate(1900, 1, 1);
      values[static_cast<std::size_t>(i)].ShiftDate(offsets[static_cast<std::size_t>(i)], 0);
      values[static_cast<std::size_t>(i)].SetTimeSec(sec(rng));
    }
  }
  return values;
}

void BM_CivilToDays_Karvel(benchmark::State& state) {
  const auto& values = Values(kConversions);
  for (auto _ : state) {
    long long sum = 0;
    for (const CNVXDateTime& v : values) sum += v.GetJulian();
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kConversions);
}

void BM_CivilToDays_Peer(benchmark::State& state) {
  const auto& values = Values(kConversions);
  for (auto _ : state) {
    long long sum = 0;
    for (const CNVXDateTime& v : values) {
      const date::year_month_day ymd{date::year{v.GetYear()}, date::month{v.m_nMonth}, date::day{v.m_nDay}};
      // sys_days counts from 1970-01-01, whose Julian day number is 2440588. Adding it turns the
      // count into a Julian day number, so 1970-01-01 itself gives 0 + 2440588.
      sum += date::sys_days{ymd}.time_since_epoch().count() + 2440588;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kConversions);
}

// A shift is one conversion each way: date to day number and back. Every
// shift starts from another date, by -500 to +500 days.
void BM_ShiftDays_Karvel(benchmark::State& state) {
  const auto& offsets = DayOffsets();
  const auto& values = Values(kConversions);
  for (auto _ : state) {
    unsigned sum = 0;
    for (int i = 0; i < kConversions; ++i) {
      // The shift is applied to a copy, because the values are shared with the other benchmarks
      // and must stay as they were built.
      CNVXDateTime v = values[static_cast<std::size_t>(i)];
      // offsets[i] serves twice, first to place the date in Values and here, through its
      // remainder, as the shift. For 93,501 the remainder is 408, so 2155-12-31 moves by 408 - 500
      // = -92 days to 2155-09-30.
      v.ShiftDate(offsets[static_cast<std::size_t>(i)] % 1001 - 500, 0);
      sum += v.m_nDay;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kConversions);
}

void BM_ShiftDays_Peer(benchmark::State& state) {
  const auto& offsets = DayOffsets();
  const auto& values = Values(kConversions);
  for (auto _ : state) {
    unsigned sum = 0;
    for (int i = 0; i < kConversions; ++i) {
      const CNVXDateTime& b = values[static_cast<std::size_t>(i)];
      const date::year_month_day base{date::year{b.GetYear()}, date::month{b.m_nMonth}, date::day{b.m_nDay}};
      // The library adds days to its serial form, so the date is converted to sys_days, shifted,
      // and split into year, month and day again by the constructor.
      const date::year_month_day v{date::sys_days{base} +
                                   date::days{offsets[static_cast<std::size_t>(i)] % 1001 - 500}};
      sum += static_cast<unsigned>(v.day());
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kConversions);
}

void BM_TradingDays(benchmark::State& state) {
  const auto& offsets = DayOffsets();
  CNVXDateTime base;
  base.SetDate(1900, 1, 1);
  for (auto _ : state) {
    unsigned sum = 0;
    for (int i = 0; i < kConversions; ++i) {
      CNVXDateTime v = base;
      // Halving limits the shift to 46,750 trading days. At five a week that is 9,350 weeks, or
      // about 179 years after 1900.
      v.ShiftMktDate(offsets[static_cast<std::size_t>(i)] / 2);
      sum += v.m_nDay;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kConversions);
}

void BM_MonthDiff(benchmark::State& state) {
  const auto& values = Values(kConversions);
  const int n = 1'000'000;
  for (auto _ : state) {
    float sum = 0;
    for (int i = 0; i + 1 < n; ++i) {
      // Neighbouring values form the pairs, hence the bound i + 1 < n. The second one is copied so
      // that GetDiffMonth gets a pointer to a local object and not into the shared const vector.
      CNVXDateTime other = values[static_cast<std::size_t>(i + 1)];
      sum += values[static_cast<std::size_t>(i)].GetDiffMonth(&other);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * n);
}

// Keeps one list for each form, built on the first call for that form from the first kTexts
// values. form indexes both arrays unchecked, so it must be 0, 1 or 2.
const std::vector<std::string>& Texts(int form) {
  static std::vector<std::string> texts[3];
  auto& t = texts[form];
  if (t.empty()) {
    karvel::CTxt txt;
    const auto& values = Values(kConversions);
    // GetTxt format numbers in the order of the forms: form 0 is written with 9, form 1 with 0 and
    // form 2 with 17.
    static constexpr int kFormats[3] = {9, 0, 17};
    for (int i = 0; i < kTexts; ++i) {
      values[static_cast<std::size_t>(i)].GetTxt(txt, kFormats[form]);
      t.emplace_back(static_cast<const char*>(txt));
    }
  }
  return t;
}

// form 0 "3/5/2024 09:30:05", 1 "20240305 09:30:05", 2 "03/05/2024 09:30:05"
void BM_Parse_Karvel(benchmark::State& state, int form) {
  const auto& texts = Texts(form);
  for (auto _ : state) {
    unsigned sum = 0;
    CNVXDateTime v;
    for (const std::string& s : texts) {
      // One object takes all the texts in turn, so constructing it is not part of the cost per
      // text.
      v.SetDT(s.c_str());
      sum += v.m_nSec;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kTexts);
}

void BM_Parse_Peer(benchmark::State& state, int form) {
  const auto& texts = Texts(form);
  // Forms 0 and 2 share a format because strptime accepts a month or day with or without its
  // leading zero, "3/5/2024" as well as "03/05/2024".
  const char* fmt = form == 1 ? "%Y%m%d %H:%M:%S" : "%m/%d/%Y %H:%M:%S";
  for (auto _ : state) {
    unsigned sum = 0;
    for (const std::string& s : texts) {
      std::tm tm{};
      strptime(s.c_str(), fmt, &tm);
      sum += static_cast<unsigned>(tm.tm_sec);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kTexts);
}

void BM_WriteForm17_Karvel(benchmark::State& state) {
  const auto& values = Values(kConversions);
  // The same text object is reused for every write, as the peer reuses buf.
  karvel::CTxt txt;
  for (auto _ : state) {
    unsigned sum = 0;
    for (int i = 0; i < kTexts; ++i) {
      values[static_cast<std::size_t>(i)].GetTxt(txt, 17);
      sum += static_cast<unsigned>(txt.GetLength());
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kTexts);
}

void BM_WriteForm17_Peer(benchmark::State& state) {
  const auto& values = Values(kConversions);
  char buf[64];
  for (auto _ : state) {
    unsigned sum = 0;
    for (int i = 0; i < kTexts; ++i) {
      const CNVXDateTime& v = values[static_cast<std::size_t>(i)];
      std::tm tm{};
      // tm_year counts from 1900, so m_nYear goes in as it stands, whereas date::year above needs
      // GetYear().
      tm.tm_year = v.m_nYear;
      // tm_mon runs from 0 to 11, so March goes in as 2.
      tm.tm_mon = v.m_nMonth - 1;
      tm.tm_mday = v.m_nDay;
      tm.tm_hour = v.m_nHour;
      tm.tm_min = v.m_nMin;
      tm.tm_sec = v.m_nSec;
      sum += static_cast<unsigned>(std::strftime(buf, sizeof buf, "%m/%d/%Y %H:%M:%S", &tm));
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kTexts);
}

// The baseline of the sorting pair: the same class and data as BM_SortByGetDT_Karvel, but ordered
// through Compare.
void BM_SortByGetDT_Peer(benchmark::State& state) {
  const auto& all = Values(kConversions);
  const std::vector<CNVXDateTime> source(all.begin(), all.begin() + kTexts);
  for (auto _ : state) {
    state.PauseTiming();
    // Each iteration needs a fresh unsorted copy, or the second one would sort data already in
    // order. The copy is made while the timer is paused.
    std::vector<CNVXDateTime> v = source;
    state.ResumeTiming();
    // std::sort needs a strict ordering, so only a negative result counts as less and equal values
    // give false both ways.
    std::sort(v.begin(), v.end(), [](const CNVXDateTime& a, const CNVXDateTime& b) { return a.Compare(&b, 6) < 0; });
    benchmark::DoNotOptimize(v.data());
  }
  state.SetItemsProcessed(state.iterations() * kTexts);
}

void BM_SortByGetDT_Karvel(benchmark::State& state) {
  const auto& all = Values(kConversions);
  const std::vector<CNVXDateTime> source(all.begin(), all.begin() + kTexts);
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<CNVXDateTime> v = source;
    state.ResumeTiming();
    // GetDT is called for both sides at every comparison; no keys are stored beforehand.
    std::sort(v.begin(), v.end(), [](const CNVXDateTime& a, const CNVXDateTime& b) { return a.GetDT() < b.GetDT(); });
    benchmark::DoNotOptimize(v.data());
  }
  state.SetItemsProcessed(state.iterations() * kTexts);
}
}  // namespace

BENCHMARK(BM_CivilToDays_Karvel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CivilToDays_Peer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShiftDays_Karvel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShiftDays_Peer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TradingDays)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonthDiff)->Unit(benchmark::kMillisecond);
// The captured number is the form passed to Texts, and the label becomes part of the reported
// name. Both parsers use the same three labels, so their rows can be paired.
BENCHMARK_CAPTURE(BM_Parse_Karvel, mdy, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Parse_Karvel, ymd, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Parse_Karvel, mdy_padded, 2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Parse_Peer, mdy, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Parse_Peer, ymd, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Parse_Peer, mdy_padded, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteForm17_Karvel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteForm17_Peer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortByGetDT_Peer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortByGetDT_Karvel)->Unit(benchmark::kMillisecond);
