// Loading a bar file of 1 M lines ("DateTime,Open,High,Low,Close,Volume",
// ISO date-times) with LoadBarFile, against pandas' C reader (read_csv with
// the date-times parsed) on the same file: the peer's time is what pandas
// measures around read_csv alone, without the start of Python.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "bench/PriceWalk.h"
#include "karvel/bars/BarFile.h"
#include "support/PandasOracle.h"
#include "support/TempDir.h"

namespace {

constexpr int kLines = 1000000;

// The file, written once into a folder removed at the end.
const std::string& BarFilePath() {
  static const karvel::test::TempDir dir;
  static const std::string path = [] {
    const std::vector<float> close = karvel::bench::PriceWalk(kLines, 29);
    std::string text = "DateTime,Open,High,Low,Close,Volume\n";
    text.reserve(static_cast<std::size_t>(kLines) * 64);
    char line[128];
    float open = close[0];
    for (int i = 0; i < kLines; ++i) {
      const int minute = i % 390 + 570, day = i / 390;  // 09:30 to 16:00, one trading day after another
      const float c = close[static_cast<std::size_t>(i)];
      std::snprintf(line, sizeof line, "%04d-%02d-%02d %02d:%02d:00,%.2f,%.2f,%.2f,%.2f,%d\n", 2000 + day / 250,
                    day / 21 % 12 + 1, day % 21 + 1, minute / 60, minute % 60, open, std::max(open, c) + 0.05f,
                    std::min(open, c) - 0.05f, c, 100 + i % 900);
      text += line;
      open = c;
    }
    return dir.Write("bars.csv", text);
  }();
  return path;
}

void BM_BarLoad_Karvel(benchmark::State& state) {
  const std::string& path = BarFilePath();
  for (auto _ : state) {
    karvel::CBarSet bars;
    karvel::BarLoadReport report;
    if (karvel::LoadBarFile(path.c_str(), bars, report) != 0 || bars.Count() != kLines) {
      state.SkipWithError(report.error.c_str());
      return;
    }
    benchmark::DoNotOptimize(bars.Series(karvel::BarField::Close).data());
  }
  state.SetItemsProcessed(static_cast<long long>(state.iterations()) * kLines);
}

void BM_BarLoad_Peer(benchmark::State& state) {
  const std::string& path = BarFilePath();
  const karvel::test::TempDir dir;
  for (auto _ : state) {
    const std::string out = dir.Sub("read.txt");
    std::string error;
    const std::string text = karvel::test::RunBarsScript("pandas_oracle.py", {"read", path, "1", out}, out, error);
    double seconds = 0;
    long rows = 0;
    if (text.empty() || std::sscanf(text.c_str(), "%lf %ld", &seconds, &rows) != 2 || rows != kLines) {
      state.SkipWithError(error.empty() ? "pandas read a different number of rows" : error.c_str());
      return;
    }
    state.SetIterationTime(seconds);
  }
  state.SetItemsProcessed(static_cast<long long>(state.iterations()) * kLines);
}

}  // namespace

BENCHMARK(BM_BarLoad_Karvel)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_BarLoad_Peer)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
