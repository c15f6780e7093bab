// Series calculations against their references on the same float data,
// both made once and shared by every row: a bounded log random walk of 10
// million prices (/prices) and its log returns, values around zero (/returns).
// TA-Lib is called as its users call it: its C function over the whole array
// into output arrays allocated before the timing. Karvel runs the same
// calculation over the array (CalcSeries, rows <Calc><N>) and value by value
// through a pack (rows <Calc><N>PerBar, against the same TA-Lib call); items
// are bars. Polynomial fits of order 1 to 10 over moving windows of 20 to 200
// bars compare with numpy.polyfit on the same windows (items = fits; numpy
// runs in a child process and reports its own fitting time, without its
// start-up and the exchange of the data).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "karvel/calc/CalcPack.h"
#include "karvel/calc/CalcPackRegr.h"
#include "karvel/calc/CalcSeries.h"
#include "support/PolyfitOracle.h"
#include "tests/calc/PriceSeries.h"
#include "tests/calc/TaLibOracle.h"

namespace {

using karvel::CalcPack;
using karvel::CalcPackRegr;

constexpr std::size_t kBars = 10'000'000;

// A data set: the values, and a low and a high around each (the smaller and
// the larger of it and the value before) for the stochastic.
struct DataSet {
  std::vector<float> values;
  std::vector<float> low;
  std::vector<float> high;
};

DataSet MakeDataSet(std::vector<float> values) {
  DataSet d{std::move(values), {}, {}};
  d.low.resize(d.values.size());
  d.high.resize(d.values.size());
  for (std::size_t i = 0; i < d.values.size(); ++i) {
    const float before = d.values[i ? i - 1 : 0];
    d.low[i] = std::min(d.values[i], before);
    d.high[i] = std::max(d.values[i], before);
  }
  return d;
}

const DataSet& Data(bool returns) {
  static const karvel::test::WalkSeries walk = karvel::test::MakeBoundedWalk(kBars, 99);
  static const DataSet prices = MakeDataSet(walk.prices);
  static const DataSet rets = MakeDataSet(walk.returns);
  return returns ? rets : prices;
}

// The old price series of the polynomial fits.
const karvel::test::PriceSeries& Bars() {
  static const karvel::test::PriceSeries s = karvel::test::MakePriceSeries(20'000, 99);
  return s;
}

void Items(benchmark::State& state) {
  state.SetItemsProcessed(static_cast<long long>(state.iterations()) * static_cast<long long>(kBars));
}

// One calculation of the table: the whole-array form, the per-value step of
// a pack (two packs for the stochastic: values or lows, highs) and TA-Lib's
// call over the array (begin, count and the output given).
struct SeriesCalc {
  const char* name;
  int (*batch)(const DataSet&, float*, int);
  float (*perBar)(const DataSet&, int);  // one pass value by value; the last result
#if KARVEL_TALIB_ORACLE
  TA_RetCode (*peer)(const DataSet&, int, int*, int*, double*, double*);
#endif
};

// Feeds every bar through `step` into two fresh packs of length n.
template <class Step>
float PerBarLoop(const DataSet& d, int n, Step step) {
  CalcPack a;
  CalcPack b;
  a.Init(n);
  b.Init(n);
  float last = 0;
  for (std::size_t i = 0; i < kBars; ++i) last = step(a, b, d, i);
  return last;
}

// The index of the last bar, as the peer takes it (unused without the peer).
[[maybe_unused]] int Last() { return static_cast<int>(kBars) - 1; }

const SeriesCalc kCalcs[] = {
    {"Sma", [](const DataSet& d, float* o, int n) { return karvel::CalcSeriesMa(d.values.data(), o, kBars, n); },
     [](const DataSet& d, int n) {
       return PerBarLoop(d, n, [](CalcPack& p, CalcPack&, const DataSet& bars, std::size_t i) {
         return p.AddMa(bars.values[i]), p.m_fVal;
       });
     },
#if KARVEL_TALIB_ORACLE
     [](const DataSet& d, int n, int* b, int* c, double* o, double*) {
       return TA_S_SMA(0, Last(), d.values.data(), n, b, c, o);
     }
#endif
    },
    {"Ema", [](const DataSet& d, float* o, int n) { return karvel::CalcSeriesEma(d.values.data(), o, kBars, n); },
     [](const DataSet& d, int n) {
       return PerBarLoop(d, n, [](CalcPack& p, CalcPack&, const DataSet& bars, std::size_t i) {
         return p.AddEma(bars.values[i]), p.m_fVal;
       });
     },
#if KARVEL_TALIB_ORACLE
     [](const DataSet& d, int n, int* b, int* c, double* o, double*) {
       return TA_S_EMA(0, Last(), d.values.data(), n, b, c, o);
     }
#endif
    },
    {"Wma", [](const DataSet& d, float* o, int n) { return karvel::CalcSeriesWma(d.values.data(), o, kBars, n); },
     [](const DataSet& d, int n) {
       return PerBarLoop(d, n, [](CalcPack& p, CalcPack&, const DataSet& bars, std::size_t i) {
         return p.AddWAvg(bars.values[i]), p.m_fVal;
       });
     },
#if KARVEL_TALIB_ORACLE
     [](const DataSet& d, int n, int* b, int* c, double* o, double*) {
       return TA_S_WMA(0, Last(), d.values.data(), n, b, c, o);
     }
#endif
    },
    {"StdDev",
     [](const DataSet& d, float* o, int n) { return karvel::CalcSeriesStdDev(d.values.data(), o, kBars, n, 0); },
     [](const DataSet& d, int n) {
       return PerBarLoop(d, n, [](CalcPack& p, CalcPack&, const DataSet& bars, std::size_t i) {
         return p.Add(bars.values[i]), p.CalcStdDev(0, 1);
       });
     },
#if KARVEL_TALIB_ORACLE
     [](const DataSet& d, int n, int* b, int* c, double* o, double*) {
       return TA_S_STDDEV(0, Last(), d.values.data(), n, 1.0, b, c, o);
     }
#endif
    },
    {"Min", [](const DataSet& d, float* o, int n) { return karvel::CalcSeriesMin(d.values.data(), o, kBars, n); },
     [](const DataSet& d, int n) {
       return PerBarLoop(d, n, [](CalcPack& p, CalcPack&, const DataSet& bars, std::size_t i) {
         float r = 0;
         return p.Add(bars.values[i]), p.FindMin(&r), r;
       });
     },
#if KARVEL_TALIB_ORACLE
     [](const DataSet& d, int n, int* b, int* c, double* o, double*) {
       return TA_S_MIN(0, Last(), d.values.data(), n, b, c, o);
     }
#endif
    },
    {"Max", [](const DataSet& d, float* o, int n) { return karvel::CalcSeriesMax(d.values.data(), o, kBars, n); },
     [](const DataSet& d, int n) {
       return PerBarLoop(d, n, [](CalcPack& p, CalcPack&, const DataSet& bars, std::size_t i) {
         float r = 0;
         return p.Add(bars.values[i]), p.FindMax(&r), r;
       });
     },
#if KARVEL_TALIB_ORACLE
     [](const DataSet& d, int n, int* b, int* c, double* o, double*) {
       return TA_S_MAX(0, Last(), d.values.data(), n, b, c, o);
     }
#endif
    },
    {"Stoch",
     [](const DataSet& d, float* o, int n) {
       return karvel::CalcSeriesStoch(d.low.data(), d.high.data(), o, kBars, n);
     },
     [](const DataSet& d, int n) {
       return PerBarLoop(d, n, [](CalcPack& lows, CalcPack& highs, const DataSet& bars, std::size_t i) {
         lows.Add(bars.low[i]);
         highs.Add(bars.high[i]);
         return lows.CalcStoch(&highs), lows.m_fStoch;
       });
     },
#if KARVEL_TALIB_ORACLE
     [](const DataSet& d, int n, int* b, int* c, double* o, double* o2) {
       return TA_S_STOCHF(0, Last(), d.high.data(), d.low.data(), d.values.data(), n, 1, TA_MAType_SMA, b, c, o, o2);
     }
#endif
    },
};

void BatchPass(benchmark::State& state, const SeriesCalc& calc, const DataSet& d, int n) {
  std::vector<float> out(kBars);
  for (auto _ : state) {
    calc.batch(d, out.data(), n);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  Items(state);
}

void PerBarPass(benchmark::State& state, const SeriesCalc& calc, const DataSet& d, int n) {
  for (auto _ : state) benchmark::DoNotOptimize(calc.perBar(d, n));
  Items(state);
}

#if KARVEL_TALIB_ORACLE
void PeerPass(benchmark::State& state, const SeriesCalc& calc, const DataSet& d, int n) {
  std::vector<double> out(kBars);
  std::vector<double> second(kBars);
  // The first-value seed of the exponential average, as the pack seeds it.
  TA_SetCompatibility(TA_COMPATIBILITY_METASTOCK);
  for (auto _ : state) {
    int begin = 0;
    int count = 0;
    if (calc.peer(d, n, &begin, &count, out.data(), second.data()) != TA_SUCCESS) {
      state.SkipWithError("the TA-Lib call failed");
      break;
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  TA_SetCompatibility(TA_COMPATIBILITY_DEFAULT);
  Items(state);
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
  for (const SeriesCalc& calc : kCalcs) {
    for (int n : {14, 50, 200}) {
      for (const bool returns : {false, true}) {
        const std::string suffix = returns ? "/returns" : "/prices";
        const std::string work = std::string("BM_") + calc.name + std::to_string(n);
        const DataSet* d = &Data(returns);
        const SeriesCalc* c = &calc;
        b::RegisterBenchmark((work + "_Karvel" + suffix).c_str(), [c, d, n](b::State& s) {
          BatchPass(s, *c, *d, n);
        })->Unit(b::kMillisecond);
        b::RegisterBenchmark((work + "PerBar_Karvel" + suffix).c_str(), [c, d, n](b::State& s) {
          PerBarPass(s, *c, *d, n);
        })->Unit(b::kMillisecond);
#if KARVEL_TALIB_ORACLE
        for (const char* row : {"_Peer", "PerBar_Peer"})
          b::RegisterBenchmark((work + row + suffix).c_str(), [c, d, n](b::State& s) {
            PeerPass(s, *c, *d, n);
          })->Unit(b::kMillisecond);
#endif
      }
    }
  }
  // Growth: the simple average over the array at N, 4N and 16N bars.
  b::RegisterBenchmark("BM_SeriesSma200_Growth",
                       [](b::State& s) {
                         const auto bars = static_cast<std::size_t>(s.range(0));
                         const auto& in = Data(false).values;
                         std::vector<float> out(bars);
                         for (auto _ : s) {
                           karvel::CalcSeriesMa(in.data(), out.data(), bars, 200);
                           benchmark::DoNotOptimize(out.data());
                         }
                       })
      ->Arg(625'000)
      ->Arg(2'500'000)
      ->Arg(10'000'000)
      ->Unit(b::kMillisecond);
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
