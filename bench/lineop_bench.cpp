// Line operations: a pivot operation over 1 million bars against a
// hand-written window test, the triangle search over growing series (a
// bounded walk, and a series that never leaves its triangle), and a linked
// operation over growing series.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "karvel/calc/CalcPackLineOp.h"

#include "PriceWalk.h"
#include "tests/calc/PriceSeries.h"

namespace {

constexpr int kSide = 5;

void BM_LineOpPivot1M_Karvel(benchmark::State& state) {
  const std::vector<float> series = karvel::bench::PriceWalk(1000000, 3);
  for (auto _ : state) {
    karvel::CalcPackLineOp op;
    float par[5] = {kSide, kSide, 0, 0, 0};
    karvel::CString err;
    op.InitLineOp("Pivot", par, "P", 0, 0, nullptr, err);
    int found = 0;
    float out = 0;
    for (const float v : series) found += op.AddEnvVal(v, &out);
    benchmark::DoNotOptimize(found);
  }
  state.counters["ns_per_bar"] =
      benchmark::Counter(1e6, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LineOpPivot1M_Karvel)->Unit(benchmark::kMillisecond);

// The same window test written out: a bar is a swing when no neighbour of
// the kSide bars on either side lies beyond it.
void BM_LineOpPivot1M_Peer(benchmark::State& state) {
  const std::vector<float> series = karvel::bench::PriceWalk(1000000, 3);
  for (auto _ : state) {
    std::vector<float> seen;
    std::vector<float> pivots{series[0]};
    seen.reserve(series.size());
    int found = 0;
    for (const float v : series) {
      seen.push_back(v);
      const int n = static_cast<int>(seen.size());
      if (n < 2 * kSide + 1) continue;
      const int mid = n - kSide - 1;
      const float m = seen[static_cast<std::size_t>(mid)];
      bool low = true, high = true;
      for (int k = -kSide; k <= kSide && (low || high); ++k) {
        const float d = seen[static_cast<std::size_t>(mid + k)] - m;
        if (d < 0) low = false;
        if (d > 0) high = false;
      }
      if ((low || high) && pivots.back() != m) {
        pivots.push_back(m);
        ++found;
      }
    }
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_LineOpPivot1M_Peer)->Unit(benchmark::kMillisecond);

// A cross operation on the low side holding `series`, with the trace flag
// of `trace` ("T": triangles).
void FillCross(karvel::CalcPackLineOp& op, const std::vector<float>& series, const char* trace) {
  float par[5] = {};
  karvel::CString err;
  op.InitLineOp("Cross/Low", par, trace, 0, 0, nullptr, err);
  float out = 0;
  for (const float v : series) op.AddEnvVal(v, &out);
}

// The triangle search with its trace off (m_nVerbose 0).
void BM_TriangleSearch(benchmark::State& state) {
  const std::vector<float> series = karvel::bench::PriceWalk(static_cast<int>(state.range(0)), 3);
  for (auto _ : state) {
    karvel::CalcPackLineOp op;
    FillCross(op, series, "T");
    benchmark::DoNotOptimize(op.FindTriangles(0, op.GetNumEnvVal() - 1));
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_TriangleSearch)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond)->Complexity();

// Growth rows (scripts/bench, section "growth"): the same work at N, 4N and
// 16N bars of the bounded walk. The envelope search of a cross operation over
// every bar, from 16,000 bars; the triangle search (trace off) from 6,250.
std::vector<float> Walk(std::int64_t bars) {
  return karvel::test::MakeBoundedWalk(static_cast<std::size_t>(bars), 3).prices;
}

// Fills a cross operation with the walk of state.range(0) bars (trace
// flags `trace`), then times `search` over all of it.
template <class Search>
void GrowthPass(benchmark::State& state, const char* trace, Search search) {
  const std::vector<float> series = Walk(state.range(0));
  for (auto _ : state) {
    karvel::CalcPackLineOp op;
    FillCross(op, series, trace);
    benchmark::DoNotOptimize(search(op));
  }
}

void BM_FindEnvelope_Growth(benchmark::State& state) {
  GrowthPass(state, "", [](karvel::CalcPackLineOp& op) { return op.FindEnvelope(0, op.GetNumEnvVal() - 1); });
}
BENCHMARK(BM_FindEnvelope_Growth)->Arg(16000)->Arg(64000)->Arg(256000)->Arg(1024000)->Unit(benchmark::kMillisecond);

void BM_TriangleSearch_Growth(benchmark::State& state) {
  GrowthPass(state, "T", [](karvel::CalcPackLineOp& op) { return op.FindTriangles(0, op.GetNumEnvVal() - 1); });
}
BENCHMARK(BM_TriangleSearch_Growth)->Arg(6250)->Arg(25000)->Arg(100000)->Unit(benchmark::kMillisecond);

// A LastPivot link asked every bar for a pivot its source never has: the
// source, a pivot operation of one bar on either side, is fed the walk bar
// by bar, and the link asks after each bar for the pivot 10 million pivots
// back, from 62,500 bars on.
void BM_LastPivotNever_Growth(benchmark::State& state) {
  const std::vector<float> series = Walk(state.range(0));
  for (auto _ : state) {
    karvel::CalcPackLineOp source;
    karvel::CalcPackLineOp link;
    float sourcePar[5] = {1, 1, 0, 0, 0};
    float linkPar[5] = {1e7f, 0, 0, 0, 0};
    karvel::CString err;
    source.InitLineOp("Pivot", sourcePar, "S", 0, 0, nullptr, err);
    link.InitLineOp("LastPivot/High/Low", linkPar, "L", 0, 0, nullptr, err);
    link.m_pLink = &source;
    int found = 0;
    float out = 0;
    for (const float v : series) {
      source.AddEnvVal(v, &out);
      found += link.AddEnvVal(v, &out);
    }
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_LastPivotNever_Growth)->Arg(62500)->Arg(250000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// A series that never leaves its triangle: a cycle of seven values, raised
// by one each round, far from zero (no breakouts): the envelope's start
// stays, its points grow with the bars (one a round), few of them fixed.
std::vector<float> Flat(std::int64_t bars) {
  constexpr float kCycle[] = {5, 9, 2, 7, 1, 8, 3};
  constexpr std::int64_t kFirst = 99000;
  std::vector<float> series;
  for (std::int64_t k = kFirst; k < kFirst + bars; ++k) series.push_back(kCycle[k % 7] + static_cast<float>(k / 7));
  return series;
}

void BM_TriangleSearchFlat_Growth(benchmark::State& state) {
  const std::vector<float> series = Flat(state.range(0));
  for (auto _ : state) {
    karvel::CalcPackLineOp op;
    FillCross(op, series, "T");
    op.m_fEnvPct = 2.5f;
    op.m_nTriMin = 3;
    benchmark::DoNotOptimize(op.FindTriangles(0, op.GetNumEnvVal() - 1));
  }
}
BENCHMARK(BM_TriangleSearchFlat_Growth)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);

}  // namespace
