// Series calculations against their references on the same float prices:
// 10 million bars fed one at a time through the moving averages, the
// standard deviation and the stochastic of a calculation pack, against
// TA-Lib's batch functions over the same bars (items = bars); polynomial fits
// of order 1 to 10 over moving windows of 20 to 200 bars against
// numpy.polyfit on the same windows (items = fits; numpy's time is its own
// fitting time, measured inside the child process without its start-up).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "karvel/calc/CalcPack.h"
#include "karvel/calc/CalcPackRegr.h"
#include "support/PolyfitOracle.h"
#include "tests/calc/PriceSeries.h"
#include "tests/calc/TaLibOracle.h"

namespace {

using karvel::CalcPack;
using karvel::CalcPackRegr;

constexpr std::size_t kBars = 10'000'000;

const karvel::test::PriceSeries& Bars() {
  static const karvel::test::PriceSeries s = karvel::test::MakePriceSeries(kBars, 99);
  return s;
}

// One pass of the pack over every bar per iteration; `step` adds a bar and
// returns the result of that bar.
template <class Step>
void PackPass(benchmark::State& state, int n, Step step) {
  const auto& close = Bars().close;
  for (auto _ : state) {
    CalcPack p;
    p.Init(n);
    float last = 0;
    for (float v : close) last = step(p, v);
    benchmark::DoNotOptimize(last);
  }
  state.SetItemsProcessed(static_cast<long long>(state.iterations()) * static_cast<long long>(kBars));
}

void StochPass(benchmark::State& state, int n) {
  const auto& s = Bars();
  for (auto _ : state) {
    CalcPack lows;
    CalcPack highs;
    lows.Init(n);
    highs.Init(n);
    float last = 0;
    for (std::size_t i = 0; i < kBars; ++i) {
      lows.Add(s.low[i]);
      highs.Add(s.high[i]);
      lows.CalcStoch(&highs);
      last = lows.m_fStoch;
    }
    benchmark::DoNotOptimize(last);
  }
  state.SetItemsProcessed(static_cast<long long>(state.iterations()) * static_cast<long long>(kBars));
}

#if KARVEL_TALIB_ORACLE
template <class Batch>
void PeerPass(benchmark::State& state, Batch batch) {
  for (auto _ : state) {
    auto out = batch();
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(static_cast<long long>(state.iterations()) * static_cast<long long>(kBars));
}
#endif

// Moving windows of 20, 50, 100 and 200 bars over the prices, x scaled to
// -1 .. 1 (the form in which every order is meaningful in float).
std::vector<karvel::test::PolyfitWindow> Windows(int order) {
  const auto& close = Bars().close;
  std::vector<karvel::test::PolyfitWindow> out;
  for (int n : {20, 50, 100, 200}) {
    for (std::size_t start = 0; start < 250 * 37; start += 37) {
      karvel::test::PolyfitWindow w;
      w.order = order;
      for (int i = 0; i < n; ++i) {
        w.x.push_back(static_cast<float>(2.0 * i / (n - 1) - 1));
        w.y.push_back(close[start + static_cast<std::size_t>(i)]);
      }
      out.push_back(std::move(w));
    }
  }
  return out;
}

void FitKarvel(benchmark::State& state, int order) {
  const auto windows = Windows(order);
  for (auto _ : state) {
    float sum = 0;
    for (const auto& w : windows) {
      CalcPackRegr r;
      r.SetMaxOrder(order);
      for (std::size_t i = 0; i < w.x.size(); ++i) r.AddXY(w.x[i], w.y[i]);
      r.Recalc();
      float y = 0;
      r.CalcPoint(w.x.back(), &y);
      sum += y;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(static_cast<long long>(state.iterations()) * static_cast<long long>(windows.size()));
}

void FitPeer(benchmark::State& state, int order) {
  const auto windows = Windows(order);
  const std::string missing = karvel::test::PolyfitOracleMissing();
  if (!missing.empty()) {
    state.SkipWithError(missing.c_str());
    return;
  }
  for (auto _ : state) {
    std::string error;
    const double seconds = karvel::test::PolyfitOracleSeconds(windows, 1, error);
    if (seconds < 0) {
      state.SkipWithError(error.c_str());
      return;
    }
    state.SetIterationTime(seconds);
  }
  state.SetItemsProcessed(static_cast<long long>(state.iterations()) * static_cast<long long>(windows.size()));
}

int Register() {
  namespace b = benchmark;
  for (int n : {14, 50, 200}) {
    const std::string N = std::to_string(n);
    auto pair = [&](const std::string& work, auto karvel, auto peer) {
      b::RegisterBenchmark(("BM_" + work + N + "_Karvel").c_str(), karvel)->Unit(b::kMillisecond)->Iterations(1);
#if KARVEL_TALIB_ORACLE
      b::RegisterBenchmark(("BM_" + work + N + "_Peer").c_str(), peer)->Unit(b::kMillisecond)->Iterations(1);
#else
      (void)peer;
#endif
    };
    [[maybe_unused]] const auto& close = Bars().close;
    pair(
        "Sma", [n](b::State& s) { PackPass(s, n, [](CalcPack& p, float v) { return p.AddMa(v), p.m_fVal; }); },
        [n, &close]([[maybe_unused]] b::State& s) {
#if KARVEL_TALIB_ORACLE
          PeerPass(s, [&] { return karvel::test::talib::Sma(close, n); });
#endif
        });
    pair(
        "Ema", [n](b::State& s) { PackPass(s, n, [](CalcPack& p, float v) { return p.AddEma(v), p.m_fVal; }); },
        [n, &close]([[maybe_unused]] b::State& s) {
#if KARVEL_TALIB_ORACLE
          PeerPass(s, [&] { return karvel::test::talib::Ema(close, n, true); });
#endif
        });
    pair(
        "Wma", [n](b::State& s) { PackPass(s, n, [](CalcPack& p, float v) { return p.AddWAvg(v), p.m_fVal; }); },
        [n, &close]([[maybe_unused]] b::State& s) {
#if KARVEL_TALIB_ORACLE
          PeerPass(s, [&] { return karvel::test::talib::Wma(close, n); });
#endif
        });
    pair(
        "StdDev",
        [n](b::State& s) { PackPass(s, n, [](CalcPack& p, float v) { return p.Add(v), p.CalcStdDev(0, 1); }); },
        [n, &close]([[maybe_unused]] b::State& s) {
#if KARVEL_TALIB_ORACLE
          PeerPass(s, [&] { return karvel::test::talib::StdDev(close, n); });
#endif
        });
    pair(
        "Stoch", [n](b::State& s) { StochPass(s, n); },
        [n]([[maybe_unused]] b::State& s) {
#if KARVEL_TALIB_ORACLE
          const auto& bars = Bars();
          PeerPass(s, [&] { return karvel::test::talib::FastK(bars.high, bars.low, bars.close, n); });
#endif
        });
  }
  for (int order = 1; order <= CalcPackRegr::kMaxOrder; ++order) {
    const std::string work = "PolyFit" + std::to_string(order);
    b::RegisterBenchmark(("BM_" + work + "_Karvel").c_str(), [order](b::State& s) {
      FitKarvel(s, order);
    })->Unit(b::kMillisecond);
    b::RegisterBenchmark(("BM_" + work + "_Peer").c_str(), [order](b::State& s) { FitPeer(s, order); })
        ->Unit(b::kMillisecond)
        ->UseManualTime()
        ->Iterations(3);
  }
  return 0;
}

[[maybe_unused]] const int registered = Register();

}  // namespace
