// CTxtArray: sorting one million lines against std::sort with a
// case-insensitive comparison, and loading a 100 MB text file line by line
// against std::getline into a std::vector<std::string>.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "karvel/text/CTxt.h"
#include "karvel/text/CTxtArray.h"

namespace {

// ASCII lower case, inline, so that the baselines do not pay for a locale.
inline unsigned char Lower(char c) {
  const auto u = static_cast<unsigned char>(c);
  return (u >= 'A' && u <= 'Z') ? static_cast<unsigned char>(u + 32) : u;
}

constexpr int kLines = 1000000;
constexpr std::size_t kFileSize = 100u << 20;  // 100 MB

std::string RandomLine(std::mt19937& rng) {
  std::string s;
  for (int n = 8 + static_cast<int>(rng() % 50); n > 0; --n) {
    const char c = static_cast<char>('a' + rng() % 26);
    s += (rng() % 3 == 0) ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
  }
  return s;
}

const std::vector<std::string>& Lines() {
  static const std::vector<std::string> lines = [] {
    std::mt19937 rng(5);
    std::vector<std::string> v;
    v.reserve(kLines);
    for (int i = 0; i < kLines; ++i) v.push_back(RandomLine(rng));
    return v;
  }();
  return lines;
}

bool LowerLess(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char x, char y) { return Lower(x) < Lower(y); });
}

void BM_SortNoCase1M_Karvel(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    karvel::CTxtArray arr;
    for (const auto& l : Lines()) arr.Add(l.c_str());
    state.ResumeTiming();
    arr.Sort();
    benchmark::DoNotOptimize(arr.GetAtTxt(0));
    state.PauseTiming();  // the array's destruction is not part of the sort
    arr.RemoveAll();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(static_cast<long long>(state.iterations()) * kLines);
}
BENCHMARK(BM_SortNoCase1M_Karvel)->Unit(benchmark::kMillisecond);

void BM_SortNoCase1M_Peer(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<std::string> v = Lines();
    state.ResumeTiming();
    std::sort(v.begin(), v.end(), LowerLess);
    benchmark::DoNotOptimize(v.data());
    state.PauseTiming();
    v.clear();
    v.shrink_to_fit();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(static_cast<long long>(state.iterations()) * kLines);
}
BENCHMARK(BM_SortNoCase1M_Peer)->Unit(benchmark::kMillisecond);

// A 100 MB file of lines under the system's temporary folder, removed when
// the benchmark program ends.
class BigFile {
 public:
  BigFile() {
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() / ("karvel-bench-" + std::to_string(rd()) + ".txt");
    std::ofstream out(path_, std::ios::binary);
    std::mt19937 rng(9);
    std::size_t written = 0;
    while (written < kFileSize) {
      const std::string l = RandomLine(rng) + "\r\n";
      out << l;
      written += l.size();
    }
  }
  ~BigFile() {
    std::error_code ec;
    std::filesystem::remove(path_, ec);
  }
  BigFile(const BigFile&) = delete;
  BigFile& operator=(const BigFile&) = delete;
  std::string Path() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

const BigFile& File() {
  static const BigFile file;
  return file;
}

// The file is read whole into a CTxt, then each line (its line end cut off
// in place) is added to the array.
void BM_LoadLines100MB_Karvel(benchmark::State& state) {
  const std::string path = File().Path();
  for (auto _ : state) {
    karvel::CTxt all;
    all.LoadFromFile(path.c_str());
    karvel::CTxtArray arr;
    char* p = all.GetData();
    char* end = p + all.GetLength();
    while (p < end) {
      char* nl = std::find(p, end, '\n');
      char* stop = (nl > p && nl[-1] == '\r') ? nl - 1 : nl;
      *stop = 0;
      arr.Add(p);
      p = nl + 1;
    }
    benchmark::DoNotOptimize(arr.GetSize());
    state.PauseTiming();
    arr.RemoveAll();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<long long>(state.iterations()) * static_cast<long long>(kFileSize));
}
BENCHMARK(BM_LoadLines100MB_Karvel)->Unit(benchmark::kMillisecond);

void BM_LoadLines100MB_Peer(benchmark::State& state) {
  const std::string path = File().Path();
  for (auto _ : state) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> v;
    std::string line;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      v.push_back(line);
    }
    benchmark::DoNotOptimize(v.size());
    state.PauseTiming();
    v.clear();
    v.shrink_to_fit();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<long long>(state.iterations()) * static_cast<long long>(kFileSize));
}
BENCHMARK(BM_LoadLines100MB_Peer)->Unit(benchmark::kMillisecond);

}  // namespace
