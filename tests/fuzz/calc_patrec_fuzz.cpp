// Pattern definitions over long series: every line of the input is parsed
// as a step, except a first line that is a number, which gives the bars of
// the series (up to 100,000; 40 without it). The pattern then runs over a
// series of one bar a minute with repeating values, missing values among
// them. A series of 100,000 bars must finish within the fuzzer's time limit
// (scripts/fuzz: 10 seconds), which any cost growing with the square of the
// bars exceeds. A Scan step looks back over the points of the series at
// every bar, a cost that grows with the square of the bars (10,000 bars:
// half a second here): a pattern with one gets at most 10,000 bars.
// Property: every run returns 1 and the cursor stays on a point.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "karvel/calc/CPatRec.h"

namespace {

constexpr long kMaxBars = 100000;
constexpr long kDefaultBars = 40;
constexpr long kMaxScanBars = 10000;

bool HasScan(const std::string& line) {
  std::string lower(line);
  for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  return lower.find("scan") != std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace karvel;
  const std::string input(reinterpret_cast<const char*>(data), size);
  CPatRec pat;
  pat.m_nBarLen = 60;
  pat.m_nBarRef = 300;
  long bars = kDefaultBars;
  std::size_t start = 0;
  for (int lineNo = 1; start <= input.size() && lineNo <= 200; ++lineNo) {
    std::size_t end = input.find('\n', start);
    if (end == std::string::npos) end = input.size();
    std::string line = input.substr(start, std::min<std::size_t>(end - start, 999));
    start = end + 1;
    const std::size_t nul = line.find('\0');
    if (nul != std::string::npos) line.resize(nul);
    char* numberEnd = nullptr;
    const long n = std::strtol(line.c_str(), &numberEnd, 10);
    if (lineNo == 1 && numberEnd != line.c_str() && *numberEnd == '\0') {
      bars = std::clamp(n, 0L, kMaxBars);
      continue;
    }
    CTxt err;
    pat.AddStep(line.c_str(), lineNo, err);
    if (HasScan(line)) bars = std::min(bars, kMaxScanBars);
  }
  for (long i = 0; i < bars; ++i) {
    CNVXDateTime t;
    // One bar a minute from 09:00 on, a day of 600 minutes after another.
    const long day = i / 600, minute = i % 600;
    t.SetDT(static_cast<std::uint32_t>(20240102 + day % 28),
            static_cast<std::uint32_t>((9 + minute / 60) * 10000 + (minute % 60) * 100));
    float out = 0;
    const float value = i % 9 == 4 ? 1e9f : static_cast<float>((i * 7) % 13 + i / 1000);
    fuzz::Check(pat.CalcPat(value, value, value, &t, &out) == 1, "every run of the pattern returns 1");
    fuzz::Check(pat.m_nCursor >= 0 && pat.m_nCursor <= pat.m_nCur, "the cursor stays on a point");
  }
  return 0;
}
