// Typed values and tables against plain standard-library peers:
//  - TableSave1M: SaveToFile of 1,000,000 rows by 8 fields, against a
//    writer of the same bytes built on std::to_chars and fwrite;
//  - SortFloats1M: SortFlt of a set of 1,000,000 floats, against std::sort
//    of a std::vector<float> copy;
//  - Append10M: 10,000,000 AddFloatVal on a new set, against push_back of a
//    12-byte struct on a new std::vector;
//  - TableRowAppend100MB: SaveToFile of one row onto a table file of 100 MB
//    (an append in place, committed to disk), against fopen "ab", fwrite,
//    fflush and fsync of the same row: an append costs what it appends.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "karvel/values/CDataValueTable.h"

#include <unistd.h>

namespace {

// Row count of the table saves and also the number of floats in the two sort benchmarks, so the
// items per second of each pair count the same work.
constexpr int kRows = 1000000;

// One source row. The fields stand in the column order in which both table writers emit them, so a
// change here has to be made in both.
struct Rec {
  std::string name;
  int qty;
  float px;
  double cost;
  int lot;
  float rate;
  double total;
  std::string tag;
};

// Built on the first call and kept in a function-local static. The fixed seed gives both savers
// the same rows, and both call this before their timed loop, so building the rows is not measured.
const std::vector<Rec>& Records() {
  static const std::vector<Rec> recs = [] {
    std::mt19937 rng(42);
    std::uniform_real_distribution<double> d(-10000.0, 10000.0);
    std::vector<Rec> out(kRows);
    for (int i = 0; i < kRows; ++i) {
      Rec& r = out[static_cast<std::size_t>(i)];
      r.name = "item" + std::to_string(i);
      // The cast comes before the subtraction because rng() is unsigned: a remainder of 7 has to
      // give -49993, not a huge wrapped number. The range -50000 to 49999 takes at most 6
      // characters, within the 8-wide column.
      r.qty = static_cast<int>(rng() % 100000) - 50000;
      r.px = static_cast<float>(d(rng));
      r.cost = d(rng);
      r.lot = static_cast<int>(rng() % 1000);
      r.rate = static_cast<float>(d(rng) / 10000.0);
      r.total = d(rng) * 1000.0;
      r.tag = i % 2 ? "long tag text" : "short";
    }
    return out;
  }();
  return recs;
}

std::string TempFile(const char* name) { return (std::filesystem::temp_directory_path() / name).generic_string(); }

// The table is filled once, before the loop, so a pass times the removal of the old file and the
// save, not the building of the rows.
void BM_TableSave1M_Karvel(benchmark::State& state) {
  karvel::CDataValueTable t;
  // These widths and decimals are repeated by hand in the peer's header text and in its Text and
  // Num calls. The comparison holds only while both sides agree.
  t.AddFld("Name", karvel::DVT_TEXT, 12, 0);
  t.AddFld("Qty", karvel::DVT_INT, 8, 0);
  t.AddFld("Px", karvel::DVT_FLOAT, 10, 2);
  t.AddFld("Cost", karvel::DVT_DOUBLE, 14, 4);
  t.AddFld("Lot", karvel::DVT_INT, 5, 0);
  t.AddFld("Rate", karvel::DVT_FLOAT, 9, 4);
  t.AddFld("Total", karvel::DVT_DOUBLE, 16, 2);
  t.AddFld("Tag", karvel::DVT_TEXT, 14, 0);
  for (const Rec& r : Records()) {
    karvel::CDataValueSet* s = t.AddSet(nullptr);
    s->m_nGrow = 8;  // one row: eight values
    s->AddTxt(r.name.c_str());
    s->AddIntVal(r.qty);
    s->AddFloatVal(r.px);
    s->AddDoubleVal(r.cost);
    s->AddIntVal(r.lot);
    s->AddFloatVal(r.rate);
    s->AddDoubleVal(r.total);
    s->AddTxt(r.tag.c_str());
  }
  const std::string path = TempFile("karvel_bench_table_karvel.csv");
  karvel::CTxt err;
  for (auto _ : state) {
    // Saving onto an existing table file appends to it, so without this each later pass would add
    // another million rows to a growing file. The peer gets the same fresh start from opening with
    // "wb".
    std::filesystem::remove(path);
    if (t.SaveToFile(path.c_str(), err) != 0) state.SkipWithError(err.GetData());
  }
  std::filesystem::remove(path);
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_TableSave1M_Karvel)->Unit(benchmark::kMillisecond);

// Right-aligns whatever was appended to out since start by inserting the blanks in front of it:
// "-42" in width 8 gets 5 blanks. A longer text stays whole, and the test also keeps the unsigned
// width - len from wrapping.
void PadLeft(std::string& out, std::size_t start, std::size_t width) {
  const std::size_t len = out.size() - start;
  if (len < width) out.insert(start, width - len, ' ');
  out += ',';
}

// Formats straight into a stack buffer. Integers pass no extra arguments; floating-point values
// pass the format and the decimals on to std::to_chars. 64 bytes are ample here, as the longest
// number, a total near -10000000.00, takes 12 characters.
template <class T, class... Args>
void Num(std::string& out, std::size_t width, T v, Args... args) {
  char buf[64];
  const std::size_t start = out.size();
  out.append(buf, std::to_chars(buf, buf + sizeof buf, v, args...).ptr);
  PadLeft(out, start, width);
}

// Left-aligned, and unlike a number a text is cut at the width, so the columns stay in line.
// "short" in width 14 gets 9 blanks.
void Text(std::string& out, const std::string& s, std::size_t width) {
  out.append(s, 0, width);
  if (s.size() < width) out.append(width - s.size(), ' ');
  out += ',';
}

void BM_TableSave1M_Peer(benchmark::State& state) {
  const std::vector<Rec>& recs = Records();
  const std::string path = TempFile("karvel_bench_table_peer.csv");
  for (auto _ : state) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::string buf;
    // A row is 98 bytes: 88 of fields, 8 commas and the line end. The buffer is written out as
    // soon as it reaches 1 MB, so it overshoots by at most 97 bytes and the extra 4096 spare it a
    // reallocation.
    buf.reserve((1 << 20) + 4096);
    buf += "Name        ,Qty     ,Px        ,Cost          ,Lot  ,Rate     ,Total           ,Tag           ,\r\n";
    for (const Rec& r : recs) {
      Text(buf, r.name, 12);
      Num(buf, 8, r.qty);
      Num(buf, 10, r.px, std::chars_format::fixed, 2);
      Num(buf, 14, r.cost, std::chars_format::fixed, 4);
      Num(buf, 5, r.lot);
      Num(buf, 9, r.rate, std::chars_format::fixed, 4);
      Num(buf, 16, r.total, std::chars_format::fixed, 2);
      Text(buf, r.tag, 14);
      buf += "\r\n";
      if (buf.size() >= (1 << 20)) {
        std::fwrite(buf.data(), 1, buf.size(), f);
        buf.clear();
      }
    }
    // Writes what is left below the 1 MB mark. Header and rows make 1,000,001 lines, a flush comes
    // every 10,700 lines, and after 93 flushes 4,901 lines are still in the buffer.
    std::fwrite(buf.data(), 1, buf.size(), f);
    std::fclose(f);
  }
  std::filesystem::remove(path);
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_TableSave1M_Peer)->Unit(benchmark::kMillisecond);

// The fixed seed makes both sort benchmarks order the same numbers.
std::vector<float> RandomFloats(std::size_t n) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> d(-1e6f, 1e6f);
  std::vector<float> v(n);
  for (float& f : v) f = d(rng);
  return v;
}

// The set is filled once and SortFlt runs on that same set in every pass; the result is taken from
// m_arrSort.
void BM_SortFloats1M_Karvel(benchmark::State& state) {
  karvel::CDataValueSet s;
  for (float f : RandomFloats(kRows)) s.AddFloatVal(f);
  for (auto _ : state) {
    s.SortFlt();
    benchmark::DoNotOptimize(s.m_arrSort.GetData());
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_SortFloats1M_Karvel)->Unit(benchmark::kMillisecond);

void BM_SortFloats1M_Peer(benchmark::State& state) {
  const std::vector<float> src = RandomFloats(kRows);
  for (auto _ : state) {
    // std::sort works in place, so each pass needs a fresh unsorted copy; otherwise later passes
    // would sort sorted data. The copy is part of the measured time.
    std::vector<float> v = src;
    std::sort(v.begin(), v.end());
    benchmark::DoNotOptimize(v.data());
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_SortFloats1M_Peer)->Unit(benchmark::kMillisecond);

// Below 2^24 (16,777,216), so every loop index converts to a float exactly.
constexpr int kAppends = 10000000;

// The set is created inside the loop, so its growth from empty and its destruction are both timed,
// as they are for the peer's vector.
void BM_Append10M_Karvel(benchmark::State& state) {
  for (auto _ : state) {
    karvel::CDataValueSet s;
    for (int i = 0; i < kAppends; ++i) s.AddFloatVal(static_cast<float>(i));
    benchmark::DoNotOptimize(s.m_pValues);
  }
  state.SetItemsProcessed(state.iterations() * kAppends);
}
BENCHMARK(BM_Append10M_Karvel)->Unit(benchmark::kMillisecond);

// 4 + 4 + 2 + 2 bytes with 4-byte alignment, so no padding. An 8-byte member would raise the size
// to a multiple of 8, which the assertion below rejects.
struct Twelve {
  float v;
  std::uint32_t pad;
  std::uint16_t flags, len;
};
static_assert(sizeof(Twelve) == 12);

void BM_Append10M_Peer(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<Twelve> v;
    // No reserve beforehand: the cost of growing is part of what is compared.
    for (int i = 0; i < kAppends; ++i) v.push_back({static_cast<float>(i), 0, 1, 0});
    benchmark::DoNotOptimize(v.data());
  }
  state.SetItemsProcessed(state.iterations() * kAppends);
}
BENCHMARK(BM_Append10M_Peer)->Unit(benchmark::kMillisecond);

// A table file of about 100 MB of rows of the one-row table below.
std::string BigTable(const char* name) {
  const std::string path = TempFile(name);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  const std::string header = "Name    ,Px      ,\r\n";
  std::string block;
  // 50,000 rows of 20 bytes make a block of 1,000,000 bytes. Written 100 times after the 20-byte
  // header, that gives a file of 100,000,020 bytes.
  for (int i = 0; i < 50000; ++i) block += "row     ,    0.50,\r\n";
  std::fwrite(header.data(), 1, header.size(), f);
  for (int i = 0; i < 100; ++i) std::fwrite(block.data(), 1, block.size(), f);
  std::fclose(f);
  return path;
}

// The file is made once and not removed between passes, so every save finds an existing table and
// adds one row to it. The two fields must match the header that BigTable writes.
void BM_TableRowAppend100MB_Karvel(benchmark::State& state) {
  karvel::CDataValueTable t;
  t.AddFld("Name", karvel::DVT_TEXT, 8, 0);
  t.AddFld("Px", karvel::DVT_FLOAT, 8, 2);
  karvel::CDataValueSet* row = t.AddSet(nullptr);
  row->AddTxt("row");
  row->AddFloatVal(0.5f);
  const std::string path = BigTable("karvel_bench_append_karvel.csv");
  karvel::CTxt err;
  for (auto _ : state)
    if (t.SaveToFile(path.c_str(), err) != 0) state.SkipWithError(err.GetData());
  std::filesystem::remove(path);
}
BENCHMARK(BM_TableRowAppend100MB_Karvel)->Unit(benchmark::kMicrosecond);

void BM_TableRowAppend100MB_Peer(benchmark::State& state) {
  const std::string path = BigTable("karvel_bench_append_peer.csv");
  const std::string line = "row     ,    0.50,\r\n";
  for (auto _ : state) {
    std::FILE* f = std::fopen(path.c_str(), "ab");
    std::fwrite(line.data(), 1, line.size(), f);
    // fsync commits only what the system has already received, so the bytes in the stdio buffer
    // must be flushed first.
    std::fflush(f);
    ::fsync(::fileno(f));
    std::fclose(f);
  }
  std::filesystem::remove(path);
}
BENCHMARK(BM_TableRowAppend100MB_Peer)->Unit(benchmark::kMicrosecond);

}  // namespace
