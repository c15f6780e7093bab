// The triangle search and the envelope search over random series: every
// envelope point, every triangle value, the return value and every trace
// line of a run, compared with digests of what the searches gave when they
// scanned every point at every bar.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "karvel/base/Log.h"
#include "karvel/calc/CalcPackLineOp.h"

namespace karvel {
namespace {

// A series of `kind`: 0 a walk, 1 a walk with flat runs and repeated
// values, 2 a walk with jumps (breakouts), 3 a walk through zero; 4 and 5 a
// cycle of seven values far from zero, raised (4) or lowered (5) by one each
// round, which never leaves its triangle on the lower (4) or upper (5) side.
std::vector<float> Series(std::uint32_t seed, int bars, int kind) {
  std::vector<float> values;
  float v = kind == 3 ? 2.0f : 100.0f;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  if (kind >= 4) {
    std::vector<float> cycle;
    while (cycle.size() < 7) cycle.push_back(static_cast<float>(next() % 10));
    for (int k = 0; k < bars; ++k)
      values.push_back(10000.0f + cycle[static_cast<std::size_t>(k % 7)] +
                       static_cast<float>(kind == 4 ? k / 7 : -k / 7));
    return values;
  }
  while (static_cast<int>(values.size()) < bars) {
    const std::uint32_t r = next();
    const float step = static_cast<float>(static_cast<int>(r % 9) - 4) * (kind == 3 ? 0.5f : 0.25f);
    if (kind == 1 && r % 7 == 0) {
      for (std::uint32_t k = r % 6; k > 0 && static_cast<int>(values.size()) < bars; --k) values.push_back(v);
    } else if (kind == 1 && r % 11 == 0) {
      values.push_back(v + 1);
    } else if (kind == 2 && r % 37 == 0) {
      v *= r % 2 ? 1.3f : 0.75f;
    }
    v += step;
    values.push_back(v);
  }
  return values;
}

struct Case {
  std::uint32_t seed;
  int bars;
  int kind;
  bool lower;
  float envPct;
  int triMin;
  int start;
};

// The text of a log line past its category and time columns.
std::string LineText(const std::string& line) {
  const std::size_t first = line.find('|');
  const std::size_t second = first == std::string::npos ? first : line.find('|', first + 1);
  return second == std::string::npos ? line : line.substr(second + 1);
}

// The flags a trace line shows as a pointer value ("Flag=%p") in one
// spelling, 0x and lower-case hexadecimal digits without leading zeros, as
// the C library of one system prints it and not another's.
std::string SamePointerSpelling(std::string line) {
  const std::size_t at = line.find("Flag=");
  if (at == std::string::npos) return line;
  const std::size_t from = at + 5;
  const std::size_t end = line.find(',', from);
  const std::string value = line.substr(from, end - from);
  if (value.empty() || value.rfind("0x", 0) == 0 ||
      !std::all_of(value.begin(), value.end(), [](unsigned char ch) { return std::isxdigit(ch) != 0; }))
    return line;
  char spelled[32];
  std::snprintf(spelled, sizeof spelled, "0x%llx", std::strtoull(value.c_str(), nullptr, 16));
  return line.replace(from, value.size(), spelled);
}

// Points before the series' start, by seed: none, in index order, out of
// it, in order with one flagged Gone.
void Preload(CalcPackLineOp& op, std::uint32_t seed) {
  if (seed % 4 == 0) return;
  for (const int idx : {-9, seed % 4 == 2 ? -2 : -5, -4}) op.AddEnvPt(idx, static_cast<float>(idx) + 100);
  if (seed % 4 == 3) op.GetEnvPt(1)->SetGone();
}

// Everything a run gives, as text: the return value, the trace lines, the
// points and the triangle line.
std::string Record(const Case& c) {
  CalcPackLineOp op;
  float par[5] = {};
  CString err;
  op.InitLineOp(c.lower ? "Cross/Low" : "Cross/High", par, "T", 0, 0, nullptr, err);
  float out = 0;
  for (const float v : Series(c.seed, c.bars, c.kind)) op.AddEnvVal(v, &out);
  op.m_fEnvPct = c.envPct;
  op.m_nTriMin = c.triMin;
  op.m_nVerbose = 1;
  Preload(op, c.seed);
  testing::internal::CaptureStdout();
  const int rc = op.FindTriangles(c.start, c.bars - 1);
  const std::string trace = testing::internal::GetCapturedStdout();
  std::string text = "rc " + std::to_string(rc) + "\n";
  for (std::size_t at = 0; at < trace.size();) {
    std::size_t end = trace.find('\n', at);
    if (end == std::string::npos) end = trace.size();
    std::string line = SamePointerSpelling(LineText(trace.substr(at, end - at)));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    text += line + "\n";
    at = end + 1;
  }
  char buffer[96];
  for (int i = 0; i < op.GetNumEnvPt(); ++i) {
    const CalcPackIdxPt& p = *op.GetEnvPt(i);
    std::uint32_t bits = 0;
    std::memcpy(&bits, &p.m_fPtVal, sizeof bits);
    std::snprintf(buffer, sizeof buffer, "pt %d %d %08x %x\n", i, p.m_nPtIdx, bits, static_cast<unsigned>(p.m_nPtFlg));
    text += buffer;
  }
  text += "tri " + std::to_string(op.m_arrTri.GetSize()) + "\n";
  for (int i = 0; i < op.m_arrTri.GetSize(); ++i) {
    float t = 0;
    const int has = op.GetTriVal(i, &t);
    std::uint32_t bits = 0;
    std::memcpy(&bits, &t, sizeof bits);
    std::snprintf(buffer, sizeof buffer, "t %d %d %08x\n", i, has, bits);
    text += buffer;
  }
  return text;
}

std::uint64_t Fnv1a(const std::string& text) {
  std::uint64_t h = 1469598103934665603ull;
  for (const char ch : text) {
    h ^= static_cast<unsigned char>(ch);
    h *= 1099511628211ull;
  }
  return h;
}

// Envelope searches as a triangle search makes them (from a start that
// moves forward, to every bar), each with its points.
std::uint64_t EnvelopeDigest(const Case& c) {
  CalcPackLineOp op;
  float par[5] = {};
  CString err;
  op.InitLineOp(c.lower ? "Cross/Low" : "Cross/High", par, "E", 0, 0, nullptr, err);
  float out = 0;
  for (const float v : Series(c.seed, c.bars, c.kind)) op.AddEnvVal(v, &out);
  op.m_fEnvPct = c.envPct;
  Preload(op, c.seed);
  std::string text;
  int from = 0;
  for (int i = c.start; i < c.bars; ++i) {
    if (i % (5 + c.triMin) == 0) from = std::max(from, i - static_cast<int>(c.seed % 3));
    text += std::to_string(op.FindEnvelope(from, i)) + ":";
    for (int j = 0; j < op.GetNumEnvPt(); ++j) {
      const CalcPackIdxPt& p = *op.GetEnvPt(j);
      std::uint32_t bits = 0;
      std::memcpy(&bits, &p.m_fPtVal, sizeof bits);
      text += std::to_string(p.m_nPtIdx) + " " + std::to_string(bits) + " " + std::to_string(p.m_nPtFlg) + ",";
    }
  }
  return Fnv1a(text);
}

std::vector<Case> Cases() {
  std::vector<Case> cases;
  const int bars[] = {20, 57, 240, 700, 1500};
  const float pcts[] = {0.0f, 1.5f, 4.0f};
  const int triMins[] = {0, 6, 25};
  std::uint32_t seed = 1;
  for (const int n : bars)
    for (int kind = 0; kind < 4; ++kind)
      for (const bool lower : {true, false}) {
        const int k = static_cast<int>(seed % 3);
        cases.push_back({seed, n, kind, lower, pcts[k], triMins[(k + kind) % 3], kind == 2 ? n / 4 : 0});
        ++seed;
      }
  for (const int n : {400, 1300})
    for (const bool lower : {true, false}) {
      cases.push_back({seed, n, lower ? 4 : 5, lower, n == 400 ? 2.5f : 0.0f, lower ? 3 : 0, 0});
      ++seed;
    }
  return cases;
}

// Each case of Cases() gives the digest recorded for it.
template <std::size_t N, class Digest>
void ExpectDigests(const std::uint64_t (&digests)[N], Digest digest) {
  const std::vector<Case> cases = Cases();
  ASSERT_EQ(cases.size(), N);
  for (std::size_t k = 0; k < N; ++k)
    EXPECT_EQ(digest(cases[k]), digests[k]) << "seed " << cases[k].seed << " bars " << cases[k].bars;
}

// FNV-1a digests of Record for each case of Cases(), in order, taken from
// the search that rebuilt the envelope at every bar (from its start at each
// bar, for the series that never leave their triangle too).
TEST(LineOpTriangleSearch, EveryRunGivesWhatItGaveBefore) {
  const std::uint64_t digests[] = {
      0xf0e339decf802bd3ull, 0x61b3ad53674718c7ull, 0x960b4f01dbe6a940ull, 0x921b8c8091abe3dcull, 0xa98609616d21bf5bull,
      0xcfb586026d96405bull, 0xddfa013861e957fbull, 0x00d611e23c581227ull, 0x7edbf7621c4b58a9ull, 0x394fda036731a05full,
      0x0128fa321cceb987ull, 0x17d874792552bc18ull, 0xede784d2544446caull, 0x9ff372857235e0efull, 0x7a38b24fb5969245ull,
      0xb59f2ac29d408ee4ull, 0xd095079754184afcull, 0x56ce37ed70cd46ceull, 0x2dbe88a85c27d0bfull, 0xfa48239a04469db5ull,
      0x0b811f4d7ab1bdc5ull, 0x33df1add42180b82ull, 0xad4627b208505a6aull, 0x9ebc376e19e90bd0ull, 0x50e4467eb1107bfbull,
      0x0acecaf0a074376full, 0x16818bfcea2fb342ull, 0x4a4260eb88352df6ull, 0x6b5f07a79cecbc07ull, 0x3990ba9229eda3a4ull,
      0xb5b4ee00ce796455ull, 0x029bbe5aea1183b7ull, 0x889a08aef57f1c96ull, 0x3db2cc7a1abbbc08ull, 0xdcc1e7cb4e3cf0daull,
      0xd82805aab78e7b44ull, 0xa373efb65dbfda57ull, 0xc2dff48c7ed9d1d6ull, 0xf08dd5fbd84f7b03ull, 0xe1acb6404826df4bull,
      0x4c52e42f102aaa6eull, 0xc192aefbebc46a12ull, 0xc831daa964a2349dull, 0xebbaa03196d40c0aull,
  };
  // The trace lines are read from the echo alone: the log file is closed
  // after its first line (and the log set up afresh at the end).
  testing::internal::CaptureStdout();
  LogTrace("Triangle", 0, "Echo only");
  LogWrite("*CLOSE", nullptr, 0);
  testing::internal::GetCapturedStdout();
  ExpectDigests(digests, [](const Case& c) { return Fnv1a(Record(c)); });
  LogReset();
}

// FNV-1a digests of EnvelopeDigest for each case of Cases(), in order,
// taken from the envelope search that scanned every point.
TEST(LineOpTriangleSearch, EveryEnvelopeSearchGivesWhatItGaveBefore) {
  const std::uint64_t digests[] = {
      0x07eb423f79015716ull, 0x6677b1cab1281e62ull, 0x4103dafa9423fc44ull, 0x8481f199202f4591ull, 0x559928c2e9593297ull,
      0xb67fce2efd953f96ull, 0xf65871935c94cf79ull, 0x4862b40862e9c776ull, 0x9e3a226d4869e12eull, 0xdf3951dc6fdbed5dull,
      0x93414baa860ab345ull, 0x8b11dae557ad275eull, 0x817a6a17837025b8ull, 0xd34e8dd5ca9c579cull, 0xf15c542c2dbb289bull,
      0x28337efca107e3a1ull, 0x3ffe432d0e3b0915ull, 0xbe84263a1d80e1d7ull, 0x448deb9052e48ac3ull, 0xb34f1dc76f211b99ull,
      0x9d6ec86ae1e89884ull, 0x8812dd17a90bf32aull, 0x75c88fa0ec0a7af7ull, 0x86e7d4572249f6f2ull, 0x9a545ae05560b73aull,
      0xc7fa3858e81df959ull, 0xc4e95145d8307355ull, 0x0275163496b33269ull, 0x1fd2067221ac929dull, 0x83d523c5b7c0b335ull,
      0xacfa089369f2e5b3ull, 0x6115441968977e62ull, 0x326033782921f5e3ull, 0x7a343fe5b26c98ddull, 0x5393f740fbb880dcull,
      0xd64d24305283af0dull, 0x5e187ad5a80f6975ull, 0xe035739411c6213dull, 0x5fb20abe772bb6e4ull, 0x86b2cd6bf62df22dull,
      0x0e5b3353d60e036eull, 0xefc7596a18b0c832ull, 0xeebce2ce301c7bfaull, 0x86d5bd5172933bb5ull,
  };
  ExpectDigests(digests, EnvelopeDigest);
}

}  // namespace
}  // namespace karvel
