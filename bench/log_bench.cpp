// LogTrace of 1 million lines with the default commit rule (a commit to disk
// every 21st line), against fprintf plus fflush per line. The console echo
// goes to the null device.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include "karvel/base/Log.h"
#include "karvel/platform/Env.h"

namespace {

std::filesystem::path Folder() {
  static const auto dir = [] {
    auto d = std::filesystem::temp_directory_path() / ("karvel-log-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(d);
    karvel::platform::SetEnv("KARVEL_APPDIR", d.string().c_str());
    karvel::platform::SetEnv("KARVEL_SETTINGS", (d / "bench.ini").string().c_str());
    return d;
  }();
  return dir;
}

// Sends standard output to the null device while it lives.
struct QuietStdout {
  int saved;
  QuietStdout() {
    std::fflush(stdout);
    saved = ::dup(1);
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::close(null);
  }
  ~QuietStdout() {
    std::fflush(stdout);
    ::dup2(saved, 1);
    ::close(saved);
  }
};

void BM_LogLine_Karvel(benchmark::State& state) {
  Folder();
  karvel::LogReset();
  QuietStdout quiet;
  int i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(karvel::LogTrace("Bench", 1, "line %d of the benchmark", ++i));
  karvel::LogReset();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LogLine_Karvel)->Iterations(1000000)->Unit(benchmark::kMillisecond);

void BM_LogLine_Peer(benchmark::State& state) {
  std::FILE* f = std::fopen((Folder() / "plain.log").string().c_str(), "ab");
  int i = 0;
  for (auto _ : state) {
    std::fprintf(f, "Bench           |240131|09:05:07.042a|line %d of the benchmark\r\n", ++i);
    std::fflush(f);
  }
  std::fclose(f);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LogLine_Peer)->Iterations(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
