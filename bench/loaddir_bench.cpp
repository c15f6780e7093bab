// LoadFromDir over a tree of 100,000 files (100 folders of 1,000) against
// std::filesystem::recursive_directory_iterator collecting the same paths.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "karvel/text/CTxtArray.h"

namespace {

namespace fs = std::filesystem;

// Times the collection of file paths from a generated folder tree, by two CTxtArray loaders and by
// the standard recursive iterator. The tree is built once, on first use and before any timed loop,
// and its root is shared by all three benchmarks. Each iteration fills a new container, so its
// growth and destruction are part of the time.
const fs::path& Tree() {
  static const fs::path root = [] {
    const fs::path r = fs::temp_directory_path() / ("karvel-loaddir-bench-" + std::to_string(::getpid()));
    for (int d = 0; d < 100; ++d) {
      const fs::path dir = r / ("d" + std::to_string(d));
      fs::create_directories(dir);
      for (int f = 0; f < 1000; ++f) {
        // The files stay empty, since only their names matter here.
        std::FILE* fp = std::fopen((dir / ("file" + std::to_string(f) + ".txt")).string().c_str(), "wb");
        if (fp) std::fclose(fp);
      }
    }
    std::atexit([] { fs::remove_all(Tree()); });
    return r;
  }();
  return root;
}

void BM_LoadFromDir(benchmark::State& state) {
  const std::string root = Tree().string();
  for (auto _ : state) {
    karvel::CTxtArray arr;
    benchmark::DoNotOptimize(arr.LoadFromDirNoSort(root.c_str(), 1, 1, nullptr, 0, 0));
  }
  state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_LoadFromDir)->Unit(benchmark::kMillisecond);

void BM_LoadFromDirSorted(benchmark::State& state) {
  const std::string root = Tree().string();
  for (auto _ : state) {
    karvel::CTxtArray arr;
    // Takes the same arguments as LoadFromDirNoSort above, so the gap between the two figures is
    // what LoadFromDir adds.
    benchmark::DoNotOptimize(arr.LoadFromDir(root.c_str(), 1, 1, nullptr, 0, 0));
  }
  state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_LoadFromDirSorted)->Unit(benchmark::kMillisecond);

void BM_RecursiveDirectoryIterator(benchmark::State& state) {
  const fs::path root = Tree();
  for (auto _ : state) {
    std::vector<std::string> paths;
    for (const auto& e : fs::recursive_directory_iterator(root))
      if (e.is_regular_file()) paths.push_back(e.path().generic_string());
    benchmark::DoNotOptimize(paths.size());
  }
  state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_RecursiveDirectoryIterator)->Unit(benchmark::kMillisecond);

}  // namespace
