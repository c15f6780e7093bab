// Pattern definitions: every line of the input is parsed as a step, then the
// pattern runs over a short series with times and missing values. Property:
// every run returns 1 and the cursor stays on a point.
#include <cstddef>
#include <cstdint>
#include <string>

#include "karvel/calc/CPatRec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace karvel;
  const std::string input(reinterpret_cast<const char*>(data), size);
  CPatRec pat;
  pat.m_nBarLen = 60;
  pat.m_nBarRef = 300;
  std::size_t start = 0;
  for (int lineNo = 1; start <= input.size() && lineNo <= 200; ++lineNo) {
    std::size_t end = input.find('\n', start);
    if (end == std::string::npos) end = input.size();
    std::string line = input.substr(start, std::min<std::size_t>(end - start, 999));
    const std::size_t nul = line.find('\0');
    if (nul != std::string::npos) line.resize(nul);
    CTxt err;
    pat.AddStep(line.c_str(), lineNo, err);
    start = end + 1;
  }
  for (int i = 0; i < 40; ++i) {
    CNVXDateTime t;
    t.SetDT(20240102u, static_cast<std::uint32_t>(90000 + (i % 60) * 100));
    float out = 0;
    const float value = i % 9 == 4 ? 1e9f : static_cast<float>((i * 7) % 13);
    if (pat.CalcPat(value, value, value, &t, &out) != 1) __builtin_trap();
    if (pat.m_nCursor < 0 || pat.m_nCursor > pat.m_nCur) __builtin_trap();
  }
  return 0;
}
