// Setting reads from a file of 1,000 keys: the cached engine against
// parsing the file once with a simple reader, and against a parse per read.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unordered_map>

#include <unistd.h>

#include "karvel/base/CIniFile.h"
#include "karvel/base/Settings.h"

namespace {

// Times setting reads against a generated file of 10 sections with 100 keys each. One test reads
// single values through ReadIniText; the other two read and parse the whole file in every
// iteration, one into a hash map and one into a CIniFile that is then asked for one key. The file
// is written on the first call for its path.
constexpr int kSections = 10;
constexpr int kKeysPerSection = 100;

const std::string& SettingsFile() {
  static const std::string path = [] {
    // The process id keeps two runs at the same time from sharing a file.
    const auto p =
        std::filesystem::temp_directory_path() / ("karvel-settings-bench-" + std::to_string(::getpid()) + ".ini");
    std::ofstream out(p, std::ios::binary);
    for (int s = 0; s < kSections; ++s) {
      out << "[Section" << s << "]\r\n";
      for (int k = 0; k < kKeysPerSection; ++k) out << "Key" << k << "=value of key " << k << " in " << s << "\r\n";
    }
    std::atexit([] { std::filesystem::remove(SettingsFile()); });
    return p.string();
  }();
  return path;
}

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void BM_ReadIniTextCached(benchmark::State& state) {
  const std::string& file = SettingsFile();
  char out[1000];
  int i = 0;
  for (auto _ : state) {
    char section[32], key[32];
    // The names differ in letter case from those in the file. Stepping by 7 visits all 100 key
    // numbers, but the pairs repeat after 100 reads; i = 13 gives section3 and KEY91.
    std::snprintf(section, sizeof section, "section%d", i % kSections);
    std::snprintf(key, sizeof key, "KEY%d", (i * 7) % kKeysPerSection);
    benchmark::DoNotOptimize(karvel::ReadIniText(section, key, "", out, sizeof out, file.c_str()));
    ++i;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ReadIniTextCached)->Iterations(100000);

// The simple reader: the file parsed once into a map, then looked up.
void BM_SimpleReaderParseOnce(benchmark::State& state) {
  for (auto _ : state) {
    std::unordered_map<std::string, std::string> map;
    std::istringstream in(Slurp(SettingsFile()));
    std::string section;
    for (std::string line; std::getline(in, line);) {
      // getline removes only the line feed, so the carriage return is still there.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (!line.empty() && line[0] == '[') {
        section = line.substr(1, line.find(']') - 1);
      } else if (auto eq = line.find('='); eq != std::string::npos) {
        // A line break cannot occur inside a line, so it separates section and key without
        // ambiguity.
        map[section + "\n" + line.substr(0, eq)] = line.substr(eq + 1);
      }
    }
    benchmark::DoNotOptimize(map.size());
  }
}
BENCHMARK(BM_SimpleReaderParseOnce);

void BM_ParseOnePerRead(benchmark::State& state) {
  for (auto _ : state) {
    karvel::CIniFile ini;
    ini.Parse(Slurp(SettingsFile()));
    benchmark::DoNotOptimize(ini.Find("Section3", "Key42"));
  }
}
BENCHMARK(BM_ParseOnePerRead);

}  // namespace
