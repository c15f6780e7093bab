// Colour lookups by name: the registry against a hash map of the same names.
#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "karvel/graph/CNVXGraph.h"

namespace {

// Times a million lookups over 60 registered names, in CNVXGraph and in an unordered_map with the
// same names and colours. Both are filled before the timed loop, and both results are dereferenced
// unchecked, so every name looked up must have been added. The remainder i % kColours ensures that
// by staying within the list.
constexpr int kColours = 60;
constexpr int kLookups = 1000000;

std::vector<std::string> Names() {
  std::vector<std::string> names;
  for (int i = 0; i < kColours; ++i) names.push_back("ChartColour" + std::to_string(i));
  return names;
}

void BM_ColorLookup1M_Karvel(benchmark::State& state) {
  const std::vector<std::string> names = Names();
  karvel::CNVXGraph* graph = karvel::CNVXGraph::Instance();
  for (int i = 0; i < kColours; ++i) graph->AddColor(names[i].c_str(), karvel::MakeRgb(i, i, i));
  for (auto _ : state) {
    unsigned sum = 0;
    // The names come round in turn, so no name is asked for twice running.
    for (int i = 0; i < kLookups; ++i) sum += graph->GetColorObject(names[i % kColours].c_str(), 0)->m_nColor;
    benchmark::DoNotOptimize(sum);
  }
  graph->Release(1);
}
BENCHMARK(BM_ColorLookup1M_Karvel)->Unit(benchmark::kMillisecond);

void BM_ColorLookup1M_Peer(benchmark::State& state) {
  const std::vector<std::string> names = Names();
  std::unordered_map<std::string, karvel::COLORREF> colours;
  for (int i = 0; i < kColours; ++i) colours.emplace(names[i], karvel::MakeRgb(i, i, i));
  for (auto _ : state) {
    unsigned sum = 0;
    // find takes a std::string, so passing c_str() builds a temporary key each time. The map thus
    // starts from a plain character pointer, as the registry does.
    for (int i = 0; i < kLookups; ++i) sum += colours.find(names[i % kColours].c_str())->second;
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_ColorLookup1M_Peer)->Unit(benchmark::kMillisecond);

}  // namespace
