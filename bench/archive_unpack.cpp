// Unpacking a large store-only archive (about 150 MB in a runtime-like mix of
// big and small files) with CRarUnpacker, through the libarchive module and
// through the store-only module, against `bsdtar -x` on the same archive
// into the same kind of fresh folder.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "karvel/archive/CRarUnpacker.h"
#include "karvel/platform/DynLib.h"
#include "support/RarWriter.h"

namespace {
namespace fs = std::filesystem;

struct Corpus {
  fs::path root, archive;
  // Unpacked size: 26 * 5,242,880 + 2000 * 10,240 = 156,794,880 bytes.
  long long bytes = 0;
  Corpus() {
    root = fs::temp_directory_path() / ("karvel-bench-archive-" + std::to_string(std::random_device{}()));
    const fs::path src = root / "src";
    std::string block(1 << 20, '\0');
    // A fixed start value gives the same file contents in each run.
    unsigned x = 12345;
    for (char& c : block) c = static_cast<char>((x = x * 1103515245u + 12345u) >> 23);
    for (int i = 0; i < 26; ++i) {  // big files, 5 MB each
      fs::create_directories(src / "lib");
      std::ofstream out(src / "lib" / ("big" + std::to_string(i) + ".bin"), std::ios::binary);
      for (int k = 0; k < 5; ++k) out.write(block.data(), static_cast<std::streamsize>(block.size()));
      bytes += 5 << 20;
    }
    for (int i = 0; i < 2000; ++i) {  // small files, 10 KB each, in 40 folders
      const fs::path dir = src / "legal" / ("m" + std::to_string(i % 40));
      fs::create_directories(dir);
      std::ofstream out(dir / ("f" + std::to_string(i) + ".txt"), std::ios::binary);
      // The shifting offset gives each file its own slice. The last one ends at 1999 * 97 + 10,240
      // = 204,143, well inside the 1 MB block.
      out.write(block.data() + i * 97, 10240);
      bytes += 10240;
    }
    archive = root / "big.rar";
    karvel::test::RarWriter w(archive.string());
    // Without an archive there is nothing to measure, so the program stops here.
    if (!w.AddTree(src.string()) || !w.Finish()) std::abort();
    fs::remove_all(src);
  }
  ~Corpus() {
    // The error_code form keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  // Emptying the folder first means no pass overwrites files left by the one before.
  fs::path FreshDest() const {
    const fs::path dest = root / "dest";
    fs::remove_all(dest);
    fs::create_directories(dest);
    return dest;
  }
};

// Built at the first call and shared by the benchmarks, which call it ahead of their timed loops
// so that the building is not measured.
const Corpus& GetCorpus() {
  static Corpus corpus;
  return corpus;
}

void BM_Unpack150MB_Karvel(benchmark::State& state, const char* moduleDir) {
  const Corpus& c = GetCorpus();
  karvel::platform::SetModuleFolderSeam(moduleDir);
  for (auto _ : state) {
    // Clearing the old output is kept out of the measured time.
    state.PauseTiming();
    const fs::path dest = c.FreshDest();
    state.ResumeTiming();
    // Made anew in each pass, so its set-up and destruction are part of the measured time.
    karvel::CRarUnpacker u;
    karvel::CTxt err;
    if (u.SetDestination(dest.c_str()) != 0 || u.Unpack(c.archive.c_str(), err) != 0) state.SkipWithError(err);
  }
  state.SetBytesProcessed(state.iterations() * c.bytes);
}
BENCHMARK_CAPTURE(BM_Unpack150MB_Karvel, libarchive, KARVEL_MODULE_DIR)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_Unpack150MB_Karvel, store, KARVEL_STORE_MODULE_DIR)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();

void BM_Unpack150MB_Peer(benchmark::State& state) {
  const Corpus& c = GetCorpus();
  for (auto _ : state) {
    state.PauseTiming();
    const fs::path dest = c.FreshDest();
    // The quotes keep the shell from splitting paths that contain blanks.
    const std::string cmd = "bsdtar -xf '" + c.archive.string() + "' -C '" + dest.string() + "'";
    state.ResumeTiming();
    // The measured time includes starting the shell and bsdtar.
    if (std::system(cmd.c_str()) != 0) state.SkipWithError("bsdtar failed");
  }
  state.SetBytesProcessed(state.iterations() * c.bytes);
}
// Real time is needed here, as the work runs in a child process whose processor time is not
// counted for this one.
BENCHMARK(BM_Unpack150MB_Peer)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace
