// Drawing a chart of a million bars against one of a thousand bars at the
// same size: the bars are thinned to the pixel columns they fall on, so the
// million cost what the thousand do plus a few passes over the bars (about
// 25 ms against 2 ms on a current machine).
// Both draw the candles with their volume pane and rasterise the picture.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "PriceWalk.h"
#include "karvel/chart/CChart.h"
#include "karvel/platform/Canvas.h"

namespace {

karvel::CBarSet Bars(int count) {
  const std::vector<float> walk = karvel::bench::PriceWalk(count + 1, 7);
  karvel::CBarSet bars;
  bars.Reserve(static_cast<std::size_t>(count));
  karvel::CNVXDateTime t;
  for (int i = 0; i < count; ++i) {
    // Minute bars of 20 days of 24 hours, then on from the first day again:
    // the times only need to rise for the labels.
    const int minute = i % (24 * 60);
    const int day = i / (24 * 60);
    t.SetDT(static_cast<std::uint32_t>(20000101 + (day / 28) % 12 * 100 + day % 28 + (day / 336) * 10000),
            static_cast<std::uint32_t>(minute / 60 * 10000 + minute % 60 * 100));
    const float open = walk[static_cast<std::size_t>(i)];
    const float close = walk[static_cast<std::size_t>(i) + 1];
    bars.Add(t, open, std::max(open, close) + 0.2f, std::min(open, close) - 0.2f, close, 100);
  }
  return bars;
}

void Draw(benchmark::State& state, int count) {
  const std::string settings = (std::filesystem::temp_directory_path() / "karvel-chart-bench.ini").string();
  setenv("KARVEL_SETTINGS", settings.c_str(), 1);
  karvel::CChart::InitStyle(karvel::kGraphColorsWhite);
  const karvel::CBarSet bars = Bars(count);
  karvel::CChart chart(bars);
  chart.AddPane(1).volume = true;
  for (auto _ : state) {
    karvel::platform::Canvas canvas(1000, 600);
    chart.Draw(canvas);
    benchmark::DoNotOptimize(canvas.Pixels());
  }
  karvel::CNVXGraph::Instance()->Release(1);
  std::filesystem::remove(settings);
}

void BM_ChartMillionBars_Karvel(benchmark::State& state) { Draw(state, 1000000); }
void BM_ChartMillionBars_Peer(benchmark::State& state) { Draw(state, 1000); }

BENCHMARK(BM_ChartMillionBars_Karvel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChartMillionBars_Peer)->Unit(benchmark::kMillisecond);

}  // namespace
