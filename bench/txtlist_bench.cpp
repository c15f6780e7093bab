// Key list: one million sorted inserts (FindRange, then Add at the position
// it gives) and one million finds, against std::set with a case-insensitive
// comparison.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "karvel/text/CTxtList.h"

namespace {

// ASCII lower case, inline, so that the baselines do not pay for a locale.
inline unsigned char Lower(char c) {
  // Unsigned, so that bytes above 127 compare as large values and not as negative ones.
  const auto u = static_cast<unsigned char>(c);
  return (u >= 'A' && u <= 'Z') ? static_cast<unsigned char>(u + 32) : u;
}

constexpr int kKeys = 1000000;

// Keys that differ only in letter case are equal here, since neither is less than the other, and a
// set would keep just one of them. A key that is the beginning of another sorts first.
struct NoCaseLess {
  bool operator()(const std::string& a, const std::string& b) const {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return Lower(x) < Lower(y); });
  }
};

// Keys in ascending case-insensitive order, and the same keys shuffled.
const std::vector<std::string>& SortedKeys() {
  static const std::vector<std::string> keys = [] {
    std::vector<std::string> k;
    k.reserve(kKeys);
    char buf[32];
    for (int i = 0; i < kKeys; ++i) {
      // Zero padding makes text order follow number order. The prefix alternates in case, so the
      // keys are ascending only when case is ignored: by plain bytes "Key0000001" would come
      // before "key0000000".
      std::snprintf(buf, sizeof buf, "%s%07d", (i % 2) ? "Key" : "key", i);
      k.emplace_back(buf);
    }
    return k;
  }();
  return keys;
}

const std::vector<std::string>& ShuffledKeys() {
  static const std::vector<std::string> keys = [] {
    std::vector<std::string> k = SortedKeys();
    // The fixed seed gives both sides the same probe order.
    std::shuffle(k.begin(), k.end(), std::mt19937(3));
    return k;
  }();
  return keys;
}

// All keys, appended in their order.
const karvel::CTxtList& FullList() {
  static const karvel::CTxtList list = [] {
    karvel::CTxtList l;
    // Position -1 appends. That leaves the list sorted only because the keys arrive in ascending
    // order.
    for (const auto& k : SortedKeys()) l.Add(k.c_str(), -1);
    return l;
  }();
  return list;
}

void BM_SortedInsert1M_Karvel(benchmark::State& state) {
  const auto& keys = SortedKeys();
  for (auto _ : state) {
    karvel::CTxtList list;
    // The keys arrive in ascending order, so each one belongs at the end of the list; inserting
    // into the middle is not measured.
    for (const auto& k : keys) {
      int at = 0;
      // The result is ignored because the keys are all distinct; only the position is needed.
      list.FindRange(k.c_str(), &at);
      list.Add(k.c_str(), at);
    }
    benchmark::DoNotOptimize(list.m_pKeys);
  }
  state.SetItemsProcessed(static_cast<long long>(state.iterations()) * kKeys);
}
BENCHMARK(BM_SortedInsert1M_Karvel)->Unit(benchmark::kMillisecond);

void BM_SortedInsert1M_Peer(benchmark::State& state) {
  const auto& keys = SortedKeys();
  for (auto _ : state) {
    // The set is also destroyed inside the timed loop, as the list is above.
    std::set<std::string, NoCaseLess> set;
    for (const auto& k : keys) set.insert(k);
    benchmark::DoNotOptimize(set.size());
  }
  state.SetItemsProcessed(static_cast<long long>(state.iterations()) * kKeys);
}
BENCHMARK(BM_SortedInsert1M_Peer)->Unit(benchmark::kMillisecond);

void BM_CTxtListFindRange1M(benchmark::State& state) {
  // Fetched before the loop, so that building the list and shuffling the probes on first use are
  // not timed.
  const karvel::CTxtList& list = FullList();
  const auto& probes = ShuffledKeys();
  for (auto _ : state) {
    int found = 0;
    for (const auto& k : probes) {
      int at = 0;
      found += list.FindRange(k.c_str(), &at);
    }
    benchmark::DoNotOptimize(found);
  }
  state.SetItemsProcessed(static_cast<long long>(state.iterations()) * kKeys);
}
BENCHMARK(BM_CTxtListFindRange1M)->Unit(benchmark::kMillisecond);

void BM_Find1M_Karvel(benchmark::State& state) {
  const karvel::CTxtList& list = FullList();
  const auto& probes = ShuffledKeys();
  for (auto _ : state) {
    int missing = 0;
    // The sum is there to keep the results in use, so that the calls cannot be dropped.
    for (const auto& k : probes) missing += list.Find(k.c_str());
    benchmark::DoNotOptimize(missing);
  }
  state.SetItemsProcessed(static_cast<long long>(state.iterations()) * kKeys);
}
BENCHMARK(BM_Find1M_Karvel)->Unit(benchmark::kMillisecond);

void BM_Find1M_Peer(benchmark::State& state) {
  // Built once outside the timed loop, so only the lookups count. No key is lost to the
  // case-insensitive comparison, because the numbers differ.
  const std::set<std::string, NoCaseLess> set(SortedKeys().begin(), SortedKeys().end());
  const auto& probes = ShuffledKeys();
  for (auto _ : state) {
    int found = 0;
    for (const auto& k : probes) found += set.find(k) != set.end() ? 1 : 0;
    benchmark::DoNotOptimize(found);
  }
  state.SetItemsProcessed(static_cast<long long>(state.iterations()) * kKeys);
}
BENCHMARK(BM_Find1M_Peer)->Unit(benchmark::kMillisecond);

}  // namespace
