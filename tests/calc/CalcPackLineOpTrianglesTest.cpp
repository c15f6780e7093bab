// The triangle search and the envelope search over random series: every
// envelope point, every triangle value, the return value and every trace
// line of a run, compared with digests of what the searches gave when they
// scanned every point at every bar.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "karvel/base/Log.h"
#include "karvel/calc/CalcPackLineOp.h"

namespace karvel {
namespace {

// A series of `kind`: 0 a walk, 1 a walk with flat runs and repeated
// values, 2 a walk with jumps (breakouts), 3 a walk through zero.
std::vector<float> Series(std::uint32_t seed, int bars, int kind) {
  std::vector<float> values;
  float v = kind == 3 ? 2.0f : 100.0f;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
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
  testing::internal::CaptureStdout();
  const int rc = op.FindTriangles(c.start, c.bars - 1);
  const std::string trace = testing::internal::GetCapturedStdout();
  std::string text = "rc " + std::to_string(rc) + "\n";
  for (std::size_t at = 0; at < trace.size();) {
    std::size_t end = trace.find('\n', at);
    if (end == std::string::npos) end = trace.size();
    std::string line = LineText(trace.substr(at, end - at));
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
// moves forward, to every bar), each with its points, over a list that
// holds points before the series (out of index order with odd seeds).
std::uint64_t EnvelopeDigest(const Case& c) {
  CalcPackLineOp op;
  float par[5] = {};
  CString err;
  op.InitLineOp(c.lower ? "Cross/Low" : "Cross/High", par, "E", 0, 0, nullptr, err);
  float out = 0;
  for (const float v : Series(c.seed, c.bars, c.kind)) op.AddEnvVal(v, &out);
  op.m_fEnvPct = c.envPct;
  for (const int idx : {-9, c.seed % 2 ? -2 : -5, -4}) op.AddEnvPt(idx, static_cast<float>(idx) + 100);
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
  return cases;
}

// FNV-1a digests of Record for each case of Cases(), in order, taken from
// the search that rebuilt the envelope at every bar.
TEST(LineOpTriangleSearch, EveryRunGivesWhatItGaveBefore) {
  const std::uint64_t digests[] = {
      0x11e051f265d86146ull, 0x6f9e82718c6074aeull, 0x885a04ba69205be4ull, 0x921b8c8091abe3dcull, 0x339d8aef7f74a31aull,
      0x452bb4bfdaec2cceull, 0x7670d29a2a1ce22full, 0x00d611e23c581227ull, 0xce864449fdf45e15ull, 0x81c64057032675d9ull,
      0xbbd507ab23ccba46ull, 0x17d874792552bc18ull, 0xea66e903a2121b9aull, 0x855dfb8726b7b5b2ull, 0xe23726b387d15019ull,
      0xb59f2ac29d408ee4ull, 0xd19dd6ebc1938ab6ull, 0x7c190d77818433b9ull, 0xf7c275d9ec1d72d9ull, 0xfa48239a04469db5ull,
      0xdd7d9eed0a7abb6bull, 0x0d2b58d27a2925a7ull, 0x202094ec31a30818ull, 0x9ebc376e19e90bd0ull, 0xca2fa8a693a51432ull,
      0x5bd2603f40d32ce4ull, 0x652372e27f6854c4ull, 0x4a4260eb88352df6ull, 0xf3bd194a416307a6ull, 0x4c99936382c686e9ull,
      0x6ca5b07c0cd2ba6dull, 0x029bbe5aea1183b7ull, 0xc171be06d390f0d4ull, 0x7c68762dcbca3f4aull, 0xaca4186aef1333beull,
      0xd82805aab78e7b44ull, 0x7b423355f0562dc8ull, 0x9af4904efd8fae1aull, 0x62fbb23697334d35ull, 0xe1acb6404826df4bull,
  };
  const std::vector<Case> cases = Cases();
  ASSERT_EQ(cases.size(), std::size(digests));
  // The trace lines are read from the echo alone: the log file is closed
  // after its first line (and the log set up afresh at the end).
  testing::internal::CaptureStdout();
  LogTrace("Triangle", 0, "Echo only");
  LogWrite("*CLOSE", nullptr, 0);
  testing::internal::GetCapturedStdout();
  for (std::size_t k = 0; k < cases.size(); ++k)
    EXPECT_EQ(Fnv1a(Record(cases[k])), digests[k]) << "seed " << cases[k].seed << " bars " << cases[k].bars;
  LogReset();
}

// FNV-1a digests of EnvelopeDigest for each case of Cases(), in order,
// taken from the envelope search that scanned every point.
TEST(LineOpTriangleSearch, EveryEnvelopeSearchGivesWhatItGaveBefore) {
  const std::uint64_t digests[] = {
      0xbe27f14c549295a9ull, 0x9758f94267b83ddcull, 0x49a85ab874942732ull, 0xf92ab52583172153ull, 0xed899e2e4caa2190ull,
      0xcd30f4b5ff84e6efull, 0x0f6b139844d2e500ull, 0x2ac47fbe2d37d7a2ull, 0x992a830116fa85dbull, 0x4ab251bfbafdbdb6ull,
      0xcac55aacd0383958ull, 0xe44ff18a2f1b5567ull, 0xeb70095fa2a77b1bull, 0x5be8ff5d1f2f5302ull, 0x7f8132f83ba3bcf6ull,
      0xf263021cb245ca7cull, 0xbbde0fceb374475cull, 0x8a0ec6eb837820f8ull, 0x342c08cad37f873bull, 0xa1a1861256fce8dbull,
      0x31ea90762b421295ull, 0xb99a68c8422d0442ull, 0x1746de39a4bda5ecull, 0x4b31e3ee292cb20aull, 0x79126ea4afe14600ull,
      0x9996094e564c463bull, 0x55b29466bc98a4a7ull, 0x5da8d1558453e963ull, 0xf0f2d5fdc92b36b8ull, 0x2541704ac3fa8b26ull,
      0xfafcc4c1bcd79eecull, 0x79cd7c36293dd374ull, 0xe1d37f6e156ca21bull, 0x5caf9f86fabf4048ull, 0xf90c7db6bfd6915eull,
      0x7a9005d4871b1745ull, 0x1cce00e369b44192ull, 0x1e00ed7edc34b4e3ull, 0xf1b6e75f2e1669fbull, 0xcc0503f099d03aabull,
  };
  const std::vector<Case> cases = Cases();
  ASSERT_EQ(cases.size(), std::size(digests));
  for (std::size_t k = 0; k < cases.size(); ++k)
    EXPECT_EQ(EnvelopeDigest(cases[k]), digests[k]) << "seed " << cases[k].seed << " bars " << cases[k].bars;
}

}  // namespace
}  // namespace karvel
