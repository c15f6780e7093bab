// A five-step swing pattern over 1 million bars, against a hand-written
// loop that makes the same tests on the same series.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "karvel/calc/CPatRec.h"

#include "PriceWalk.h"

namespace {

// Times karvel::CPatRec on pattern scripts fed one bar at a time, next to a plain C++ loop that
// scores the same walk. RunPattern writes the script to a temporary file, then builds and feeds a
// fresh matcher in each iteration, so set-up is part of the measured time. The peer keeps tables
// of settled swings and calls IsSwing just for bars whose verdict is new or may still change.
constexpr int kBars = 1000000;
constexpr int kSide = 2;

// Runs the pattern `text` over `series` once per iteration.
void RunPattern(benchmark::State& state, const char* text, const std::vector<float>& series) {
  const std::string path =
      std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/karvel-bench-pattern.pat";
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fputs(text, f);
    std::fclose(f);
  }
  // The file has to outlive this loop, because each iteration hands its path to a new pattern
  // object.
  for (auto _ : state) {
    karvel::CPatRec pat;
    pat.SetFnDef(path.c_str());
    karvel::CTxt err;
    if (pat.Init(err, 0, 0) != 0) state.SkipWithError(static_cast<const char*>(err));
    float sum = 0;
    for (const float v : series) {
      float out = 0;
      pat.CalcPat(v, v, v, nullptr, &out);
      sum += out;
    }
    benchmark::DoNotOptimize(sum);
  }
  std::remove(path.c_str());
}

void BM_PatternSwing1M_Karvel(benchmark::State& state) {
  RunPattern(state,
             "$Top Scan PivotMax 2 2\n$Low Scan PivotMin 2 2\nCheck $Top GT $Low\n"
             "$Range Calc $Top - $Low\nCheck $Range GT 1\n",
             karvel::bench::PriceWalk(kBars, 1));
}
BENCHMARK(BM_PatternSwing1M_Karvel)->Unit(benchmark::kMillisecond);

// The same tests written out: the newest swing high at or before the newest
// bar, the newest swing low at or before that, their difference above 1.
bool IsSwing(const std::vector<float>& v, int n, int i, bool isMin) {
  // Ties do not disqualify a bar, and one neighbour per side is enough near the ends (seen + 1 >=
  // 2). The first and the newest bar therefore never count as swings.
  const float y = v[static_cast<std::size_t>(i)];
  int seen = 0;
  for (int j = i - 1; j >= 0 && seen < kSide; --j, ++seen)
    if (isMin ? v[static_cast<std::size_t>(j)] < y : v[static_cast<std::size_t>(j)] > y) return false;
  if (seen + 1 < kSide) return false;
  seen = 0;
  for (int j = i + 1; j < n && seen < kSide; ++j, ++seen)
    if (isMin ? v[static_cast<std::size_t>(j)] < y : v[static_cast<std::size_t>(j)] > y) return false;
  return seen + 1 >= kSide;
}

void BM_PatternSwing1M_Peer(benchmark::State& state) {
  const std::vector<float> series = karvel::bench::PriceWalk(kBars, 1);
  for (auto _ : state) {
    std::vector<float> seen;
    std::vector<int> lastHigh, lastLow;
    seen.reserve(series.size());
    float sum = 0;
    for (const float v : series) {
      seen.push_back(v);
      const int n = static_cast<int>(seen.size());
      // Bars below this index have both right-hand neighbours, so their verdict is final. With n =
      // 10, bars 0 to 7 are settled, while bar 8 can still lose its swing when the next bar
      // arrives.
      const int settled = n - kSide;
      for (int i = static_cast<int>(lastHigh.size()); i < settled; ++i) {
        // Entry i holds the index of the newest swing at or before i, or -1. The test on i keeps
        // back() off an empty vector.
        lastHigh.push_back(IsSwing(seen, n, i, false) ? i : (i ? lastHigh.back() : -1));
        lastLow.push_back(IsSwing(seen, n, i, true) ? i : (i ? lastLow.back() : -1));
      }
      auto newest = [&](int from, bool isMin, const std::vector<int>& settledSwings) {
        for (int i = from; i >= settled && i >= 0; --i)
          if (IsSwing(seen, n, i, isMin)) return i;
        const int at = std::min(from, settled - 1);
        return at >= 0 ? settledSwings[static_cast<std::size_t>(at)] : -1;
      };
      float out = 0;
      const int top = newest(n - 1, false, lastHigh);
      if (top >= 0) {
        out = 1;
        const int low = newest(top, true, lastLow);
        if (low >= 0) {
          out = 2;
          // With a high of 12, a low of 10.5 scores 5 and a low of 11.5 scores 4.
          const float range = seen[static_cast<std::size_t>(top)] - seen[static_cast<std::size_t>(low)];
          if (seen[static_cast<std::size_t>(top)] > seen[static_cast<std::size_t>(low)]) out = range > 1 ? 5 : 4;
        }
      }
      sum += out;
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_PatternSwing1M_Peer)->Unit(benchmark::kMillisecond);

// Growth: a value scan that never passes, at N, 4N and 16N bars.
void BM_ScanValueNever_Growth(benchmark::State& state) {
  // If the cost per bar is constant, each row takes about four times the one before; rescanning
  // all history at every bar would make it about sixteen.
  RunPattern(state, "$S Scan Value GT 1e8\nCheck $S GT 0\n",
             karvel::bench::PriceWalk(static_cast<int>(state.range(0)), 1));
}
BENCHMARK(BM_ScanValueNever_Growth)->Arg(62500)->Arg(250000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
