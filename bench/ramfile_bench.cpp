// The memory-backed file over 1 GB: sequential 4 KB reads against
// std::ifstream with a 1 MB buffer (and, beside them, a memory map of the
// whole file with a copy of each 4 KB); 100-byte writes against fwrite with
// a 1 MB buffer, with a RAM file buffer of the same size (and, beside them,
// of the default 20,000,000 bytes). The files live in a temporary folder
// removed at the end.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

#include "karvel/ramfile/CRamFile.h"

namespace {

// Compares CRamFile with the standard streams and a memory map on sequential 4 KB reads, and with
// fwrite on 100-byte records. The read tests share one source file, made on first use before their
// timed loops start; each write test fills a file of its own and removes it afterwards. Opening
// and closing happen inside the timed loops, so their cost is part of each result.
constexpr std::int64_t kFileSize = 1LL << 30;
constexpr int kReadSize = 4096;
constexpr int kRecordSize = 100;
constexpr std::size_t kPeerBuffer = 1 << 20;

const std::filesystem::path& Folder() {
  static const std::filesystem::path dir = [] {
    // mkdtemp overwrites the six X characters in place, so the template has to be a writable
    // string ending in them.
    std::string tmpl = (std::filesystem::temp_directory_path() / "karvel-ramfile-bench-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) std::abort();
    std::atexit([] { std::filesystem::remove_all(Folder()); });
    return std::filesystem::path(tmpl);
  }();
  return dir;
}

// The file the reads go over, written once.
const std::string& Source() {
  static const std::string path = [] {
    const std::string p = (Folder() / "source.bin").string();
    std::vector<char> block(1 << 20);
    // The multiplier is odd, so the bytes run through all 256 values before repeating.
    for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i * 31 + 7);
    std::FILE* f = std::fopen(p.c_str(), "wb");
    // 1,024 blocks of 1 MB make up the 1 GB exactly.
    for (std::int64_t done = 0; done < kFileSize; done += static_cast<std::int64_t>(block.size()))
      std::fwrite(block.data(), 1, block.size(), f);
    std::fclose(f);
    return p;
  }();
  return path;
}

// Call it after the timed loop, when the iteration count is final.
void Bytes(benchmark::State& state, std::int64_t perIteration) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * perIteration);
}

void BM_SeqRead4K_Karvel(benchmark::State& state) {
  const std::string& path = Source();
  char buf[kReadSize];
  for (auto _ : state) {
    karvel::CRamFile f;
    karvel::CTxt err;
    // ReadRF reports success with a positive result, unlike OpenRF below, where 0 is success.
    if (f.ReadRF(path.c_str(), err, 0) <= 0) state.SkipWithError(static_cast<const char*>(err));
    // The position is passed with each read: 262,144 reads of 4,096 bytes cover the file with no
    // remainder.
    for (std::int64_t pos = 0; pos < kFileSize; pos += kReadSize) {
      f.Read(buf, kReadSize, pos);
      benchmark::DoNotOptimize(buf);
    }
  }
  Bytes(state, kFileSize);
}
// A fixed count keeps the library from choosing its own number of passes over 1 GB.
BENCHMARK(BM_SeqRead4K_Karvel)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SeqRead4K_Peer(benchmark::State& state) {
  const std::string& path = Source();
  std::vector<char> streamBuf(kPeerBuffer);
  char buf[kReadSize];
  for (auto _ : state) {
    std::ifstream in;
    // The buffer is set before the open because some standard libraries ignore it afterwards. It
    // is declared outside the loop so that it outlives each stream.
    in.rdbuf()->pubsetbuf(streamBuf.data(), static_cast<std::streamsize>(streamBuf.size()));
    in.open(path, std::ios::binary);
    while (in.read(buf, kReadSize)) benchmark::DoNotOptimize(buf);
  }
  Bytes(state, kFileSize);
}
BENCHMARK(BM_SeqRead4K_Peer)->Unit(benchmark::kMillisecond)->Iterations(3);

#if !defined(_WIN32)
void BM_SeqRead4K_Mmap(benchmark::State& state) {
  const std::string& path = Source();
  char buf[kReadSize];
  for (auto _ : state) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    // Mapping reads little by itself; pages are brought in as the copy loop touches them, so that
    // is where most of the time falls.
    void* map = ::mmap(nullptr, static_cast<std::size_t>(kFileSize), PROT_READ, MAP_PRIVATE, fd, 0);
    const char* p = static_cast<const char*>(map);
    for (std::int64_t pos = 0; pos < kFileSize; pos += kReadSize) {
      std::memcpy(buf, p + pos, kReadSize);
      benchmark::DoNotOptimize(buf);
    }
    ::munmap(map, static_cast<std::size_t>(kFileSize));
    ::close(fd);
  }
  Bytes(state, kFileSize);
}
BENCHMARK(BM_SeqRead4K_Mmap)->Unit(benchmark::kMillisecond)->Iterations(3);
#endif

// The record has no terminating zero, so callers must pass kRecordSize. The storage is static and
// the pointer stays valid.
const char* Record() {
  static char rec[kRecordSize];
  std::memset(rec, 'r', sizeof rec);
  rec[kRecordSize - 1] = '\n';
  return rec;
}

void WriteRecords(benchmark::State& state, int bufferSize) {
  const std::string path = (Folder() / "written-karvel.bin").string();
  const char* rec = Record();
  for (auto _ : state) {
    karvel::CRamFile f;
    karvel::CTxt err;
    if (f.OpenRF(path.c_str(), err, bufferSize, 0) != 0) state.SkipWithError(static_cast<const char*>(err));
    // The size is not a multiple of 100, so the last record runs over: 10,737,419 records make
    // 1,073,741,900 bytes, 76 more than the figure reported.
    for (std::int64_t done = 0; done < kFileSize; done += kRecordSize) f.Write(rec, kRecordSize);
    // Closed inside the loop, so that writing out what is still buffered is timed too.
    f.Close('R');
  }
  std::filesystem::remove(path);
  Bytes(state, kFileSize);
}

// Buffers of the same size on both sides.
void BM_Write100B_Karvel(benchmark::State& state) { WriteRecords(state, 1000000); }
BENCHMARK(BM_Write100B_Karvel)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Write100B_DefaultBuffer(benchmark::State& state) { WriteRecords(state, 0); }
BENCHMARK(BM_Write100B_DefaultBuffer)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Write100B_Peer(benchmark::State& state) {
  const std::string path = (Folder() / "written-peer.bin").string();
  const char* rec = Record();
  std::vector<char> streamBuf(kPeerBuffer);
  for (auto _ : state) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    // setvbuf has to come after the open and before the first write; the buffer must last until
    // fclose.
    std::setvbuf(f, streamBuf.data(), _IOFBF, streamBuf.size());
    for (std::int64_t done = 0; done < kFileSize; done += kRecordSize) std::fwrite(rec, 1, kRecordSize, f);
    // fsync covers only what has reached the system, so the stream's own buffer is emptied first.
    std::fflush(f);
    ::fsync(::fileno(f));  // committed at the end, as the RAM file's close commits
    std::fclose(f);
  }
  std::filesystem::remove(path);
  Bytes(state, kFileSize);
}
BENCHMARK(BM_Write100B_Peer)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
