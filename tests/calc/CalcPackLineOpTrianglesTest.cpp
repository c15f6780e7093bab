// The triangle search over random series: every envelope point, every
// triangle value, the return value and every trace line of a run, compared
// with what the search gave before it carried its envelope from bar to bar
// (digests of those runs), and with the search of the envelope rebuilt at
// every bar (kept here as the reference).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "karvel/base/Log.h"
#include "karvel/calc/CalcNoValue.h"
#include "karvel/calc/CalcPackLineOp.h"

namespace karvel {
namespace {

// The triangle search as it ran before: the envelope rebuilt from the
// envelope's start at every bar.
int ReferenceFindTriangles(CalcPackLineOp& op, int start, int end) {
  auto trace = [&op](const char* format, auto... args) {
    if (op.m_nVerbose > 0) LogTrace("Triangle", 0, format, args...);
  };
  const bool lower = (op.m_nFlags & CalcPackLineOp::kLow) != 0;
  if (op.GetNumEnvVal() < 1) {
    LogTrace("CalcPack", 0, "FindEnvelope: No Data");
    return -2;
  }
  int triStart = -1;
  int envStart = 0;
  int result = 0;
  float e1 = 0;
  double angle = 0;
  double prevAngle = 0;
  float lastTri = kCalcNoValue;
  for (int i = start; i <= end; ++i) {
    const float v = op.GetEnvValDirect(i);
    trace("[%4d] Flag=%p, Val=%.4f", i,
          reinterpret_cast<void*>(static_cast<std::uintptr_t>(op.m_nFlags)),  // NOLINT(performance-no-int-to-ptr)
          static_cast<double>(v));
    float t = kCalcNoValue;
    if (i >= 10 && op.GetTriVal(i, &t)) {
      const bool crossed = lower ? v < t : v > t;
      if (crossed) trace("[%4d] Crossover detected (Tri=%.4f)", i, static_cast<double>(t));
      const int len = triStart > 0 ? i - triStart : 0;
      if (len < op.m_nTriMin) {
        trace("[%4d] Crossover too short (%d min %d)", i, len, op.m_nTriMin);
      } else if (crossed) {
        trace("[%4d] Crossover found - resetting (Len=%d, Tri=%.4f)", i, len, static_cast<double>(t));
        op.AddTriPt(i, t);
        envStart = i;
        triStart = -1;
        continue;
      }
    }
    const int pointsBefore = op.GetNumEnvPt();
    result = op.FindEnvelope(envStart, i);
    if (result < 0) return result;
    if (op.GetNumEnvPt() > pointsBefore) op.ShowEnvPt(-1);
    t = kCalcNoValue;
    if (i == 0) {
      e1 = op.GetEnvValDirect(0);
      angle = 0;
    } else {
      float e0 = kCalcNoValue;
      e1 = kCalcNoValue;
      op.GetEnvVal(i, &e0);
      op.GetEnvVal(i - 1, &e1);
      prevAngle = angle;
      const bool measured = !IsCalcNoValue(e0) && !IsCalcNoValue(e1) && e1 != 0;
      angle = measured ? (static_cast<double>(e0) - e1) * 100.0 / e1 : 0;
      const int use = measured && (lower ? angle >= 0 : angle <= 0) ? 1 : 0;
      trace("[%4d] bUse=%d, Angle=%.4f(%.4f), Env=%.4f(%.4f)", i, use, angle, prevAngle, static_cast<double>(e0),
            static_cast<double>(e1));
      if (i >= 10 && use) {
        if (triStart < 0) {
          triStart = envStart = i - 1;
          op.AddTriPt(i - 1, e1);
          trace("[%4d] Start triangle at [%d] %.4f", i, i - 1, static_cast<double>(e1));
          t = e0;
        } else {
          op.SetTriangleLine(triStart, i + 1, &e0);
          lastTri = e0;
          continue;
        }
      } else if (triStart >= 0) {
        trace("[%4d] Erase triangle [%d to %d] %.4f", i, triStart, i, static_cast<double>(lastTri));
        for (int k = triStart; k <= i; ++k) op.AddTriPt(k, kCalcNoValue);
        triStart = -1;
      }
    }
    op.AddTriPt(i, t);
    if (t != kCalcNoValue) {
      lastTri = t;
      float x = 0;
      if (op.GetEnvValContinued(i + 1, &x)) op.AddTriPt(i + 1, x);
      trace("[%4d] Add Tripoint %.4f", i, static_cast<double>(t));
    }
  }
  return result;
}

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
std::string Record(const Case& c, bool reference) {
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
  const int rc = reference ? ReferenceFindTriangles(op, c.start, c.bars - 1) : op.FindTriangles(c.start, c.bars - 1);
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

TEST(LineOpTriangleSearch, GivesWhatTheSearchRebuildingTheEnvelopeAtEveryBarGives) {
  for (const Case& c : Cases()) {
    const std::string now = Record(c, false);
    const std::string before = Record(c, true);
    ASSERT_EQ(now, before) << "seed " << c.seed << " bars " << c.bars;
  }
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
  for (std::size_t k = 0; k < cases.size(); ++k)
    EXPECT_EQ(Fnv1a(Record(cases[k], false)), digests[k]) << "seed " << cases[k].seed << " bars " << cases[k].bars;
}

}  // namespace
}  // namespace karvel
