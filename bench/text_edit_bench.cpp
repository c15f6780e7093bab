// Case-insensitive find and replace over a 10 MB text: CTxt against a
// std::string_view search on a case-folded copy of the same text.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cctype>
#include <random>
#include <string>
#include <string_view>

#include "karvel/text/CTxt.h"

namespace {

constexpr std::size_t kSize = 10u << 20;  // 10 MB

// Words of mixed letter case with "NeedLe" (in some letter case) about every 2 KB.
const std::string& Text() {
  static const std::string text = [] {
    std::mt19937 rng(1);
    std::string s;
    s.reserve(kSize + 64);
    const char* needles[] = {"needle", "NEEDLE", "NeedLe", "nEEDLe"};
    while (s.size() < kSize) {
      if (rng() % 300 == 0) {
        s += needles[rng() % 4];
      } else {
        for (int n = 2 + static_cast<int>(rng() % 8); n > 0; --n) {
          const char c = static_cast<char>('a' + rng() % 26);
          s += (rng() % 2) ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
        }
      }
      s += ' ';
    }
    return s;
  }();
  return text;
}

const std::string& FoldedText() {
  static const std::string folded = [] {
    std::string s = Text();
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
  }();
  return folded;
}

void BM_CTxtReplaceInText10MB(benchmark::State& state) {
  const karvel::CTxt base(Text().c_str());
  for (auto _ : state) {
    karvel::CTxt t(base);
    benchmark::DoNotOptimize(t.ReplaceInText("needle", "pin"));
  }
  state.SetBytesProcessed(static_cast<long long>(state.iterations()) * static_cast<long long>(kSize));
}
BENCHMARK(BM_CTxtReplaceInText10MB)->Unit(benchmark::kMillisecond);

// The same work on the folded copy: find with string_view, build the result
// from the original text.
void BM_StringViewReplaceFolded10MB(benchmark::State& state) {
  const std::string& text = Text();
  const std::string_view folded = FoldedText();
  for (auto _ : state) {
    std::string copy(text);  // as the CTxt copy above
    std::string out;
    out.reserve(copy.size());
    std::size_t from = 0;
    for (std::size_t at = folded.find("NEEDLE"); at != std::string_view::npos; at = folded.find("NEEDLE", from)) {
      out.append(copy, from, at - from);
      out.append("pin");
      from = at + 6;
    }
    out.append(copy, from, std::string::npos);
    copy.swap(out);
    benchmark::DoNotOptimize(copy.data());
  }
  state.SetBytesProcessed(static_cast<long long>(state.iterations()) * static_cast<long long>(kSize));
}
BENCHMARK(BM_StringViewReplaceFolded10MB)->Unit(benchmark::kMillisecond);

// Search alone, for a text that occurs only at the very end.
void BM_CTxtFindTextA10MB(benchmark::State& state) {
  const karvel::CTxt t((Text() + "Haystack-End").c_str());
  for (auto _ : state) benchmark::DoNotOptimize(t.FindTextA("haystack-end"));
  state.SetBytesProcessed(static_cast<long long>(state.iterations()) * static_cast<long long>(kSize));
}
BENCHMARK(BM_CTxtFindTextA10MB)->Unit(benchmark::kMillisecond);

void BM_StringViewFindFolded10MB(benchmark::State& state) {
  const std::string folded = FoldedText() + "HAYSTACK-END";
  const std::string_view view = folded;
  for (auto _ : state) benchmark::DoNotOptimize(view.find("HAYSTACK-END"));
  state.SetBytesProcessed(static_cast<long long>(state.iterations()) * static_cast<long long>(kSize));
}
BENCHMARK(BM_StringViewFindFolded10MB)->Unit(benchmark::kMillisecond);

}  // namespace
