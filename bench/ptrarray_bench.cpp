// SPtrArray::Add against std::vector<void*>::push_back, from a thousand to
// ten million pointers: the time per element should stay flat.
#include <benchmark/benchmark.h>

#include <vector>

#include "karvel/text/SPtrArray.h"

namespace {

// With `presize` the room is made first: what remains is the cost of the
// stores and of touching fresh memory, without the growth steps.
template <bool presize>
void BM_SPtrArrayAdd(benchmark::State& state) {
  const auto n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    karvel::SPtrArray a;
    if (presize) a.SetSize(n);
    for (int i = 0; i < n; ++i) a.Add(&a);
    benchmark::DoNotOptimize(a.GetData());
  }
  state.SetItemsProcessed(static_cast<long long>(state.iterations()) * n);
}
BENCHMARK(BM_SPtrArrayAdd<false>)
    ->Name("BM_SPtrArrayAdd")
    ->RangeMultiplier(10)
    ->Range(1000, 10000000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SPtrArrayAdd<true>)
    ->Name("BM_SPtrArrayAddPresized")
    ->RangeMultiplier(10)
    ->Range(1000, 10000000)
    ->Unit(benchmark::kMicrosecond);

void BM_VectorPushBack(benchmark::State& state) {
  const auto n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    std::vector<void*> v;
    for (int i = 0; i < n; ++i) v.push_back(&v);
    benchmark::DoNotOptimize(v.data());
  }
  state.SetItemsProcessed(static_cast<long long>(state.iterations()) * n);
}
BENCHMARK(BM_VectorPushBack)->RangeMultiplier(10)->Range(1000, 10000000)->Unit(benchmark::kMicrosecond);

}  // namespace
