// Line operation definitions over long series. The first line of the input
// is the definition text, the next five numbers its parameters, the sixth
// the number of bars (up to 100,000), the rest (up to 1,000) one value per
// line: the series repeats them, each round raised by the round's number,
// so that a few lines make a long series with new highs and lows. The
// values are fed bar by bar and read back, then the envelope search runs
// over the last 5,000 bars and the triangle search over the last 1,000,
// since their costs can grow faster than the bars (see below). A series of
// 100,000 bars must finish within the fuzzer's time limit (scripts/fuzz: 10
// seconds), which any cost growing with the square of the bars exceeds.
// Properties: the operation stores every bar's value as given (1e9 dropped
// with SkipEmpty, stored as 0 with Empty0); the envelope's points lie on
// bars of the series in index order; a linked follower reads the operation
// safely.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "karvel/calc/CalcPackLineOp.h"

namespace {

constexpr int kMaxBars = 100000;
constexpr std::size_t kMaxCycle = 1000;
constexpr int kEnvelopeBars = 5000;
constexpr int kTriangleBars = 1000;
constexpr int kReadBars = 1000;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace karvel;
  using fuzz::Check;
  std::string input(reinterpret_cast<const char*>(data), size);
  std::replace(input.begin(), input.end(), '\0', ' ');
  std::istringstream lines(input);
  std::string def;
  std::getline(lines, def);
  float par[5] = {};
  long bars = 0;
  std::vector<float> cycle;
  std::string line;
  for (int k = 0; std::getline(lines, line) && cycle.size() < kMaxCycle; ++k) {
    if (k < 5)
      par[k] = std::strtof(line.c_str(), nullptr);
    else if (k == 5)
      bars = std::clamp(std::strtol(line.c_str(), nullptr, 10), 0L, static_cast<long>(kMaxBars));
    else
      cycle.push_back(std::strtof(line.c_str(), nullptr));
  }
  if (cycle.empty()) cycle.push_back(0.0f);
  CalcPackLineOp op;
  CString err;
  if (op.InitLineOp(def.c_str(), par, "F", 60, 300, nullptr, err) != 0) return 0;
  op.m_fEnvPct = par[4];
  op.m_nTriMin = par[3] > 0 && par[3] < 32 ? static_cast<int>(par[3]) : 0;
  CalcPackLineOp follower;
  CString ignored;
  follower.InitLineOp("LastPivot/High/Low", par, "L", 60, 300, nullptr, ignored);
  follower.m_pLink = &op;

  std::vector<float> stored;  // what the operation must hold
  const bool skipEmpty = (op.m_nFlags & CalcPackLineOp::kSkipEmpty) != 0;
  const bool empty0 = (op.m_nFlags & CalcPackLineOp::kEmpty0) != 0;
  for (long k = 0; k < bars; ++k) {
    const float c = cycle[static_cast<std::size_t>(k) % cycle.size()];
    const float v = c == 1e9f ? c : c + static_cast<float>(k / static_cast<long>(cycle.size()));
    float out = 0;
    op.AddEnvVal(v, &out);
    follower.AddEnvVal(v, &out);
    if (v != 1e9f)
      stored.push_back(v);
    else if (empty0)
      stored.push_back(0.0f);
    else if (!skipEmpty)
      stored.push_back(v);
  }
  const int n = op.GetNumEnvVal();
  if (op.m_nType != LineOpPattern) {
    Check(n == static_cast<int>(stored.size()), "the operation stores one value per bar");
    for (int i = 0; i < n; ++i)
      Check(op.GetEnvValDirect(i) == stored[static_cast<std::size_t>(i)], "a stored value is the bar's value");
  }
  // The envelope search's cross-over pass walks back from each point to the
  // last fixed one, which grows with the points where few are fixed (10,000
  // bars of a series rising round by round: 20 ms here), and with the square
  // of the bars where every bar is a vertex (two values alternating, rising
  // round by round: 20,000 bars about 7 s in the sanitizer build, 5,000 bars
  // 0.5 s): it runs over the last 5,000 bars.
  if (n > 0 && (op.m_nType == LineOpLine || op.m_nType == LineOpCross)) {
    const int first = std::max(0, n - kEnvelopeBars);
    if (op.FindEnvelope(first, n - 1) == 0) {
      int last = 0;
      for (int i = 0; i < op.GetNumEnvPt(); ++i) {
        const CalcPackIdxPt* p = op.GetEnvPt(i);
        Check(p->m_nPtIdx >= last && p->m_nPtIdx < n, "the envelope's points lie on the series in index order");
        last = p->m_nPtIdx;
      }
    }
  }
  // The triangle search goes on with the envelope of its last bar while the
  // envelope's start stays, but each bar's cross-over pass still walks back
  // from the end vertex to the last fixed point: a series that never leaves
  // its triangle costs about the square of the bars (the seed long-cross,
  // rising round by round: 1,000 bars 0.8 ms here, 4,000 bars 10 ms), and
  // a convex run, whose every bar is a vertex, more (1,000 bars: 0.3 s,
  // 2,000 bars 2.8 s). An operation of the same definition fed the last
  // 1,000 bars only runs it.
  if (n > 0 && (op.m_nType == LineOpLine || op.m_nType == LineOpCross)) {
    CalcPackLineOp tri;
    tri.InitLineOp(def.c_str(), par, "T", 60, 300, nullptr, err);
    tri.m_fEnvPct = op.m_fEnvPct;
    tri.m_nTriMin = op.m_nTriMin;
    float out = 0;
    for (int i = std::max(0, n - kTriangleBars); i < n; ++i) tri.AddEnvVal(op.GetEnvValDirect(i), &out);
    tri.FindTriangles(0, tri.GetNumEnvVal() - 1);
  }
  // A line value searches the points one by one: the first and the last
  // bars are read, and the bars on either side of the series.
  float v = 0;
  for (int i = -1; i <= n; i = i == kReadBars ? std::max(i + 1, n - kReadBars) : i + 1) {
    op.GetEnvVal(i, &v);
    op.GetExtendedLine(i, &v, nullptr);
  }
  return 0;
}
