// CTxt building and formatting against std::string and snprintf.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "karvel/text/CTxt.h"

namespace {

// Compares CTxt with std::string for building 1 MB from small pieces, and with snprintf for
// formatting a short line. The append tests start from an empty object in each iteration, so
// growing the storage is part of the time. The format tests keep their target across iterations
// and change only the number.
constexpr int kTotal = 1 << 20;  // 1 MB
// Length of one piece with its line break; 16,384 of them give exactly kTotal.
constexpr int kPiece = 64;

const std::string& Piece() {
  static const std::string piece(kPiece - 1, 'x');  // 63 characters and a line break
  static const std::string line = piece + '\n';
  return line;
}

void BM_CTxtAddTxt1MB(benchmark::State& state) {
  // Passed as a bare pointer, without the length that the std::string side carries.
  const char* piece = Piece().c_str();
  for (auto _ : state) {
    karvel::CTxt t;
    for (int n = 0; n < kTotal; n += kPiece) t.AddTxt(piece);
    benchmark::DoNotOptimize(t.GetData());
  }
  state.SetBytesProcessed(static_cast<long long>(state.iterations()) * kTotal);
}
BENCHMARK(BM_CTxtAddTxt1MB)->Unit(benchmark::kMicrosecond);

void BM_StdStringAppend1MB(benchmark::State& state) {
  const std::string& piece = Piece();
  for (auto _ : state) {
    std::string s;
    for (int n = 0; n < kTotal; n += kPiece) s.append(piece);
    benchmark::DoNotOptimize(s.data());
  }
  state.SetBytesProcessed(static_cast<long long>(state.iterations()) * kTotal);
}
BENCHMARK(BM_StdStringAppend1MB)->Unit(benchmark::kMicrosecond);

void BM_CTxtFormat(benchmark::State& state) {
  karvel::CTxt t;
  int i = 0;
  for (auto _ : state) {
    t.Format("%s %5d %.3f", "bar", ++i, 3.14159);
    benchmark::DoNotOptimize(t.GetData());
  }
}
BENCHMARK(BM_CTxtFormat);

void BM_Snprintf(benchmark::State& state) {
  char buf[256];
  int i = 0;
  for (auto _ : state) {
    std::snprintf(buf, sizeof buf, "%s %5d %.3f", "bar", ++i, 3.14159);
    benchmark::DoNotOptimize(buf);
  }
}
BENCHMARK(BM_Snprintf);

// Adds the copy into a string to the plain snprintf case, for a result that is held as an object
// like CTxt. The first text is "bar     1 3.142".
void BM_SnprintfToStdString(benchmark::State& state) {
  std::string s;
  char buf[256];
  int i = 0;
  for (auto _ : state) {
    std::snprintf(buf, sizeof buf, "%s %5d %.3f", "bar", ++i, 3.14159);
    s.assign(buf);
    benchmark::DoNotOptimize(s.data());
  }
}
BENCHMARK(BM_SnprintfToStdString);

}  // namespace
