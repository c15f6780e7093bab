#include "karvel/calc/CPatRec.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <type_traits>

#include "karvel/base/Fields.h"
#include "karvel/base/FileHelpers.h"
#include "karvel/base/FileQuery.h"
#include "karvel/base/Log.h"
#include "karvel/base/Settings.h"
#include "karvel/base/TextHelpers.h"
#include "karvel/calc/detail/GrowingList.h"
#include "karvel/platform/Memory.h"
#include "karvel/platform/StdioFile.h"

namespace karvel {

namespace {

constexpr float kNoValue = 1e9f;

// A number of neighbours from an operand (not the no-value marker), cut
// toward zero: negative counts ask for none, counts above 2^30 for 2^30,
// and NaN for none.
int BarCount(float v) {
  if (!(v > 0)) return 0;
  return v >= 1073741824.0f ? 1073741824 : static_cast<int>(v);
}

// The second value of point `j` of `points`, which holds `count` of them;
// 0 <= j.
float ValY(const void* const* points, int count, int j) {
  return j < count ? static_cast<const PatRecXY*>(points[j])->m_fValY : kNoValue;
}

// Whether `other` lies below (`kMin`) or above `y`: a neighbour that stops
// `y` from being a swing.
template <bool kMin>
bool Beyond(float other, float y) {
  return kMin ? other < y : other > y;
}

// The swing test of CheckPivot for point `i` of `points` (second value `y`,
// not the no-value marker) with points up to `last`.
template <bool kMin>
inline bool IsSwing(const void* const* points, int last, int i, float y, int left, int right) {
  // At most `i` neighbours on the left and `last - i` on the right: a side
  // that cannot reach one fewer than asked for fails before a point is read.
  const int leftSpan = std::min(left, i);
  const int rightSpan = std::min(right, std::max(0, last - i));
  if (leftSpan + 1 < left || rightSpan + 1 < right) return false;
  auto valY = [points](int j) { return static_cast<const PatRecXY*>(points[j])->m_fValY; };
  auto beyond = [y](float other) { return Beyond<kMin>(other, y); };
  int seen = 0;
  for (; seen < leftSpan; ++seen) {
    const float other = valY(i - 1 - seen);
    if (other == kNoValue) break;
    if (beyond(other)) return false;
  }
  if (seen + 1 < left) return false;
  for (seen = 0; seen < rightSpan; ++seen) {
    const float other = valY(i + 1 + seen);
    if (other == kNoValue) break;
    if (beyond(other)) return false;
  }
  return seen + 1 >= right;
}

}  // namespace

CPatRec::CPatRec() = default;

CPatRec::~CPatRec() {
  for (int i = 0; i < m_arrStep.GetSize(); ++i) delete static_cast<CPatRecStep*>(m_arrStep.GetAt(i));
}

void CPatRec::GetDefFolder(CTxt& out) {
  char folder[1001];
  ReadIniText("SYS", "Library", "", folder, sizeof folder);
  if (*folder) {
    MakePathSlash(folder);
    out = folder;
    return;
  }
  char app[1001];
  GetAppFolder(app);
  MakePathSlash(app);
  char parent[1001];
  strfld(app, '/', -99, -2, parent, sizeof parent);
  out.Format("%s/%s", parent, "Definitions");
  char made[1001];
  std::snprintf(made, sizeof made, "%s", static_cast<const char*>(out));
  MakePathSlash(made);
  out = made;
}

int CPatRec::Init(CTxt& err, int barLen, int barRef) {
  err.Empty();
  m_arrXY.SetSizeInit(1000, 1000);
  CTxt path = m_txtFnDef;
  if (IsDirectory(m_txtFnDef) != 0) {
    CTxt folder;
    GetDefFolder(folder);
    path.Format("%s/%s", static_cast<const char*>(folder), static_cast<const char*>(m_txtFnDef));
  }
  std::FILE* file = platform::OpenFile(path, "rb");
  if (!file) {
    err.Format("PatRecInit: Cannot open %s (%s)", static_cast<const char*>(path), std::strerror(errno));
    return -1;
  }
  m_nBarLen = barLen;
  m_nBarRef = barRef;
  char line[1000];
  int result = 0;
  for (int lineNo = 1;; ++lineNo) {
    const int length = ReadFileLine(line, sizeof line, file);
    if (length < 0 && !*line) break;
    CTxt message;
    if (!AddStep(line, lineNo, message) && !message.IsEmpty()) {
      err.Format("Line#%d: %s", lineNo, static_cast<const char*>(message));
      result = -1;
      break;
    }
    if (length < 0) break;
  }
  std::fclose(file);
  return result;
}

CPatRecStep* CPatRec::AddStep(const char* line, int lineNo, CTxt& err) {
  auto step = std::make_unique<CPatRecStep>();
  step->m_pPatRec = this;
  if (step->InitFromTxt(line, err) != 0) return nullptr;
  step->m_txtDef = line;
  step->m_txtDef.Replace('\t', ' ');
  step->m_nLine = lineNo;
  if (step->m_nOp == PatRecOpSetOutput) m_bHasSetOutput = 1;
  if (m_arrStep.Add(step.get()) < 0) {
    err = "Out of memory for a step";
    return nullptr;
  }
  return step.release();
}

int CPatRec::CalcPat(float first, float second, float third, CNVXDateTime* t, float* out) {
  if (PatRecXY* point = NewPoint()) {
    if (t) point->m_dtXY = *t;
    point->m_fVal0 = first;
    point->m_fValY = second;
    point->m_fVal2 = third;
    detail::MakeRoomToDouble(m_arrXY);
    if (m_arrXY.Add(point) < 0) --m_nBlockUsed;
  }
  m_nCur = m_nCursor = m_arrXY.GetSize() - 1;
  if (m_nVerbose > 2)
    LogTrace("PatRec", 0, "PatRec[%5d] Time=%06d, Val=%10.4f/%.4f/%.4f -------- (%s)", m_nCur,
             t ? static_cast<int>(t->GetTime()) : 0, first, second, third, static_cast<const char*>(m_txtFnDef));
  m_fOutput = 0;
  for (int i = 0; i < GetNumStep(); ++i) {
    CPatRecStep* step = GetPatRecStep(i);
    if (!CheckStep(step)) {
      if (m_nVerbose > 1)
        LogTrace("PatRec", 0, "PatRec[%5d] FAIL Step[%2d] Line%2d, (%s)", m_nCur, i, step->m_nLine,
                 static_cast<const char*>(step->m_txtDef));
      break;
    }
    if (!m_bHasSetOutput) m_fOutput = static_cast<float>(step->m_nLine);
    if (m_nVerbose > 2)
      LogTrace("PatRec", 0, "PatRec[%5d] PASS Step[%2d] Line%2d, (%s)", m_nCur, i, step->m_nLine,
               static_cast<const char*>(step->m_txtDef));
  }
  if (out) *out = m_fOutput;
  return 1;
}

static_assert(std::is_trivially_destructible_v<PatRecXY>, "a block frees its points without destroying them");

CPatRec::PointBlock::PointBlock(std::size_t size)
    : m_pRoom(size <= SIZE_MAX / sizeof(PatRecXY)
                  ? static_cast<PatRecXY*>(platform::LargeAlloc(size * sizeof(PatRecXY)))
                  : nullptr),
      m_nSize(size) {}

CPatRec::PointBlock::~PointBlock() { platform::LargeFree(m_pRoom); }

PatRecXY* CPatRec::NewPoint() {
  if (m_pointBlocks.empty() || m_nBlockUsed == m_pointBlocks.back()->Size()) {
    // A short series fits the first block; each after it holds as many
    // points as all before it (from about 50,000 points on in huge pages,
    // see LargeAlloc).
    constexpr std::size_t kFirstBlock = 1024;
    std::size_t held = 0;
    for (const auto& block : m_pointBlocks) held += block->Size();
    auto block = std::make_unique<PointBlock>(std::max(kFirstBlock, held));
    if (!block->Room()) return nullptr;
    m_pointBlocks.push_back(std::move(block));
    m_nBlockUsed = 0;
  }
  return std::construct_at(m_pointBlocks.back()->Room() + m_nBlockUsed++);
}

int CPatRec::IsReservedStepName(const char* name) {
  return name && (CompareText(name, "$TimeNow", 1) == 0 || CompareText(name, "$TimeCur", 1) == 0);
}

CPatRecStep* CPatRec::FindStepName(const char* name) const {
  if (!name || !*name) return nullptr;
  for (int i = 0; i < GetNumStep(); ++i) {
    CPatRecStep* step = GetPatRecStep(i);
    if (!step->m_txtName.IsEmpty() && CompareText(step->m_txtName, name, 1) == 0) return step;
  }
  return nullptr;
}

int CPatRec::ScanStep(CPatRecStep* s) {
  const PatRecObj obj = s->m_nObj;
  int found = -1;
  if (obj == PatRecObjPivotMin || obj == PatRecObjPivotMax) {
    // A count that is not there (no operand, or a step result without a
    // value) reads 1e9, which makes the scan fail.
    const float first = s->GetFloatVal(0);
    const float second = s->GetNumObj() > 1 ? s->GetFloatVal(1) : first;
    if (first == kNoValue || second == kNoValue) return 0;
    const int left = BarCount(first);
    const int right = BarCount(second);
    const int isMin = obj == PatRecObjPivotMin;
    PivotMemo* memo = MemoOf(s, left, right);
    if (!memo)
      found = FindSwingAnew(isMin, left, right);
    else
      found = isMin ? RecallSwing<true>(*memo) : RecallSwing<false>(*memo);
    if (found < 0) return 0;
    s->m_fResult = GetValY(found);
  } else if (obj == PatRecObjValue || obj == PatRecObjValueNow || obj == PatRecObjTime) {
    found = ScanValues(s);
    if (found < 0) return 0;
    s->m_fResult = GetObjVal(s, found);
  } else {
    return 0;
  }
  s->m_nResultIdx = found;
  MoveCursor(found);
  return 1;
}

int CPatRec::ScanValues(CPatRecStep* s) {
  const PatRecXY* cursor = GetXY(m_nCursor);
  if (s->m_nObj == PatRecObjValueNow && cursor) {
    // The same value at every point: the cursor's point passes, or none.
    return s->CondHolds(GetObjVal(s, m_nCursor)) == 1 ? m_nCursor : -1;
  }
  const auto fixed = [s](int i) {
    const CDataValue* v = s->GetVal(i);
    return !v || !(v->m_wFlags & CDataValue::kPtr);
  };
  if (s->m_nObj == PatRecObjValueNow || !cursor || !fixed(0) || !fixed(1)) {
    for (int i = m_nCursor; i >= 0; --i)
      if (s->CondHolds(GetObjVal(s, i)) == 1) return i;
    return -1;
  }
  const float operands[2] = {s->GetFloatVal(0), s->GetNumObj() > 1 ? s->GetFloatVal(1) : 0.0f};
  auto same = [&](const ValueMemo& m) {
    return m.obj == s->m_nObj && m.cond == s->m_nCond &&
           std::bit_cast<std::uint32_t>(m.operands[0]) == std::bit_cast<std::uint32_t>(operands[0]) &&
           std::bit_cast<std::uint32_t>(m.operands[1]) == std::bit_cast<std::uint32_t>(operands[1]) &&
           m.tested <= GetNumXY();
  };
  auto at = std::find_if(m_valueMemo.begin(), m_valueMemo.end(), [s](const auto& e) { return e.first == s; });
  if (at == m_valueMemo.end()) at = m_valueMemo.emplace(m_valueMemo.end(), s, ValueMemo{});
  ValueMemo& memo = at->second;
  if (!same(memo)) {
    memo = ValueMemo{s->m_nObj, s->m_nCond, {operands[0], operands[1]}, 0, {}};
  }
  for (; memo.tested <= m_nCursor; ++memo.tested)
    if (s->CondHolds(GetObjVal(s, memo.tested)) == 1) memo.passed.push_back(memo.tested);
  return NewestOf(memo.passed, m_nCursor);
}

CPatRec::PivotMemo* CPatRec::AddMemo(const CPatRecStep* s, int left, int right) {
  return &m_memo.emplace_back(s, PivotMemo(left, right)).second;
}

int CPatRec::FindSwingAnew(int isMin, int left, int right) const {
  for (int i = m_nCursor; i >= 0; --i)
    if (CheckPivot(isMin, i, left, right) == 1) return i;
  return -1;
}

template <bool kMin>
int CPatRec::RecallSwing(PivotMemo& memo) {
  const int left = memo.left;
  const int right = memo.right;
  const int count = GetNumXY();
  const int last = std::min(m_nCur, count - 1);
  const void* const* points = m_arrXY.GetData();
  auto swing = [&](int i) {
    const float y = ValY(points, count, i);
    return y != kNoValue && IsSwing<kMin>(points, last, i, y, left, right);
  };
  // Points before `settled` have every right neighbour they can have.
  const int settled = std::max(0, std::min(m_nCur + 1, m_nCur + 1 - right));
  for (; memo.tested < settled; ++memo.tested) {
    const int i = memo.tested;
    bool passed = false;
    if (i == memo.candidate && last == memo.candidateLast + 1) {
      // Tested in the last run with all but its last right neighbour: the
      // one added since decides (a point without a value ends the side).
      const float other = ValY(points, count, last);
      passed = memo.candidatePassed && (other == kNoValue || !Beyond<kMin>(other, ValY(points, count, i)));
    } else {
      passed = swing(i);
    }
    if (passed) memo.swings.push_back(i);
  }
  // Beyond last + 1 - right no point has right - 1 neighbours on its right.
  const int candidate = last + 1 - right;
  const int newest = right > 1 ? std::min(m_nCursor, candidate) : m_nCursor;
  for (int i = newest; i >= settled; --i) {
    const bool passed = swing(i);
    if (i == candidate && right > 0) {
      memo.candidate = i;
      memo.candidateLast = last;
      memo.candidatePassed = passed;
    }
    if (passed) return i;
  }
  const int from = std::min(m_nCursor, settled - 1);
  return from >= 0 ? memo.NewestUpTo(from) : -1;
}

int CPatRec::TimeDiffStep(CPatRecStep* s) {
  if (!s->m_pRef) return 0;
  PatRecXY* from = GetXY(s->m_pRef->m_nResultIdx);
  const PatRecXY* to = GetXY(s->m_nOp == PatRecOpTimeDiff ? m_nCursor : m_nCur);
  if (!from || !to) return 0;
  CNVXDateTime target = to->m_dtXY;
  const int seconds = from->m_dtXY.GetDiffSec(&target);
  s->m_fResult = static_cast<float>(seconds < 0 ? -static_cast<long long>(seconds) : seconds);
  return 1;
}

int CPatRec::CheckPivot(int isMin, int i, int left, int right) const {
  if (!IsSwingAt(isMin, i, left, right)) return 0;
  if (m_nVerbose > 0) LogTrace("PatRec", 0, "Pivot Found at [%4d] Val=%.4f", i, GetValY(i));
  return 1;
}

bool CPatRec::IsSwingAt(int isMin, int i, int left, int right) const {
  const float y = GetValY(i);
  if (y == kNoValue) return false;
  // Point `i` is there, and so is every neighbour read: the left side
  // stops at the first point, the right one at the newest (m_nCur, or the
  // last point when m_nCur lies beyond it, as no point there has a value).
  const int last = std::min(m_nCur, GetNumXY() - 1);
  return isMin ? IsSwing<true>(m_arrXY.GetData(), last, i, y, left, right)
               : IsSwing<false>(m_arrXY.GetData(), last, i, y, left, right);
}

int CPatRec::TranslateScope(int v) const { return ResolveCount(v, m_nBarLen, m_nBarRef, 0); }

void CPatRec::SetOutputLevel(float v) {
  if (v == kNoValue) return;
  if (m_nVerbose > 0) LogTrace("PatRec", 0, "Output[%5d] %.0f ->%.0f", m_nCur, m_fOutput, v);
  m_fOutput = v;
}

}  // namespace karvel
