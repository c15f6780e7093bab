// Field extraction over a 1-million-line comma-separated text held in
// memory: the one-pass field reader (and, unpaired, the per-field
// functions) against a std::string_view split with std::from_chars.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "karvel/base/FieldReader.h"
#include "karvel/base/Fields.h"

namespace {

// Times four ways of taking fields out of the same rows, which are built once in memory on first
// use. Three of them sum the four prices of each line: FieldDouble field by field, FieldReader
// after one Read per line, and a hand-written string_view split as the peer. The fourth copies out
// all seven fields with strfld. Finish reports each against the full line and byte counts,
// whatever share of a line was read.
constexpr int kLines = 1000000;
constexpr int kFirstPrice = 3;  // fields 3 to 6 are prices
constexpr int kLastPrice = 6;

// Price rows "date,time,open,high,low,close,volume", each zero-terminated.
struct Rows {
  std::string buffer;
  // Offsets and not pointers, because buffer may move its storage while it grows.
  std::vector<std::size_t> starts;
  Rows() {
    char line[128];
    for (int i = 0; i < kLines; ++i) {
      // Row 0 has base 100.00 and reads "20240101,000000,100.00,101.50,98.75,100.50,1000". With
      // its zero byte it takes 48 bytes, so starts[1] is 48. A row has at most 51 characters, so
      // snprintf never cuts one short in line.
      const double base = 100.0 + (i % 977) * 0.25;
      const int n = std::snprintf(line, sizeof line, "2024%02d%02d,%02d%02d00,%.2f,%.2f,%.2f,%.2f,%d", i % 12 + 1,
                                  i % 28 + 1, i % 24, i % 60, base, base + 1.5, base - 1.25, base + 0.5, 1000 + i);
      starts.push_back(buffer.size());
      buffer.append(line, static_cast<std::size_t>(n));
      buffer.push_back('\0');
    }
  }
  const char* Line(std::size_t i) const { return buffer.data() + starts[i]; }
};

const Rows& TheRows() {
  static const Rows rows;
  return rows;
}

void Finish(benchmark::State& state, const Rows& rows) {
  state.SetItemsProcessed(state.iterations() * kLines);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * rows.buffer.size()));
}

void BM_FieldDouble(benchmark::State& state) {
  const Rows& rows = TheRows();
  for (auto _ : state) {
    double sum = 0;
    for (std::size_t i = 0; i < rows.starts.size(); ++i)
      for (int f = kFirstPrice; f <= kLastPrice; ++f) sum += karvel::FieldDouble(rows.Line(i), ',', f);
    benchmark::DoNotOptimize(sum);
  }
  Finish(state, rows);
}
BENCHMARK(BM_FieldDouble)->Unit(benchmark::kMillisecond);

void BM_StrfldEveryField(benchmark::State& state) {
  const Rows& rows = TheRows();
  // The longest field is the eight-digit date, so 64 bytes hold any field with room to spare.
  char out[64];
  for (auto _ : state) {
    std::size_t total = 0;
    for (std::size_t i = 0; i < rows.starts.size(); ++i)
      for (int f = 1; f <= 7; ++f)
        total += static_cast<std::size_t>(karvel::strfld(rows.Line(i), ',', f, 0, out, sizeof out));
    benchmark::DoNotOptimize(total);
  }
  Finish(state, rows);
}
BENCHMARK(BM_StrfldEveryField)->Unit(benchmark::kMillisecond);

void BM_FieldsOfEachLine_Peer(benchmark::State& state) {
  const Rows& rows = TheRows();
  for (auto _ : state) {
    double sum = 0;
    for (std::size_t i = 0; i < rows.starts.size(); ++i) {
      std::string_view line(rows.Line(i));
      // Stops after the last price, so the volume is never split off.
      for (int f = 1; f <= kLastPrice && !line.empty(); ++f) {
        const std::size_t comma = line.find(',');
        // Without a comma, find gives npos and substr takes the rest of the line.
        const std::string_view field = line.substr(0, comma);
        if (f >= kFirstPrice) {
          double v = 0;
          std::from_chars(field.data(), field.data() + field.size(), v);
          sum += v;
        }
        // Steps past the field and its comma: after "20240101" the comma is at 8 and 9 characters
        // go. Without a comma the line becomes empty, which ends the loop.
        line.remove_prefix(comma == std::string_view::npos ? line.size() : comma + 1);
      }
    }
    benchmark::DoNotOptimize(sum);
  }
  Finish(state, rows);
}
BENCHMARK(BM_FieldsOfEachLine_Peer)->Unit(benchmark::kMillisecond);

void BM_FieldsOfEachLine_Karvel(benchmark::State& state) {
  const Rows& rows = TheRows();
  karvel::FieldReader fields(',');
  for (auto _ : state) {
    double sum = 0;
    for (std::size_t i = 0; i < rows.starts.size(); ++i) {
      // Read has to come before Double, which is given only a field number and answers for the
      // line read last. One reader serves all lines.
      fields.Read(rows.Line(i));
      for (int f = kFirstPrice; f <= kLastPrice; ++f) sum += fields.Double(f);
    }
    benchmark::DoNotOptimize(sum);
  }
  Finish(state, rows);
}
BENCHMARK(BM_FieldsOfEachLine_Karvel)->Unit(benchmark::kMillisecond);

}  // namespace
