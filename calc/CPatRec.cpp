/*
 * Runs a small program of pattern steps over a growing series of points. Init reads a definition
 * file and AddStep turns its lines into steps; CalcPat then adds one point per call and runs the
 * steps in file order until one fails. The steps share m_nCursor, which starts at the newest point
 * and moves to the point a successful scan finds, so the order of the lines decides what later
 * steps see. Scans and time differences also leave a result in their step, which later steps read
 * through m_pRef. Init has to come before CalcPat, which without steps gives 0.
 */
#include "karvel/calc/CPatRec.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "karvel/base/Fields.h"
#include "karvel/base/FileHelpers.h"
#include "karvel/base/FileQuery.h"
#include "karvel/base/Log.h"
#include "karvel/base/Settings.h"
#include "karvel/base/TextHelpers.h"
#include "karvel/platform/StdioFile.h"

namespace karvel {

namespace {

// Marks a missing value and is compared with ==. That works because 1e9 is exactly representable
// as a float; a point cannot carry this number as a real value.
constexpr float kNoValue = 1e9f;

// A number of neighbours from an operand, cut toward zero: negative counts
// ask for none, and no count asks for more than 2^30 (nor NaN for any).
int BarCount(float v) {
  // Negated on purpose: NaN fails v > 0 and so gives 0, whereas a test for v <= 0 would let it
  // reach the cast to int, which is undefined for it.
  if (!(v > 0)) return 0;
  return v >= 1073741824.0f ? 1073741824 : static_cast<int>(v);
}

}  // namespace

CPatRec::CPatRec() = default;

// The steps belong to this object: AddStep gives up its own hold once the array has the pointer.
CPatRec::~CPatRec() {
  for (int i = 0; i < m_arrStep.GetSize(); ++i) delete static_cast<CPatRecStep*>(m_arrStep.GetAt(i));
}

// The Library setting wins when it is not empty. Otherwise the folder is "Definitions" under the
// part that strfld cuts from the application's path.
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

// Returns 0, or -1 with the reason in err. The first bad line ends the reading, and the steps of
// the lines before it stay in m_arrStep.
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
    // A negative length with text still in the buffer is a last line to be handled: it goes
    // through AddStep like the others, and the second test on length then ends the loop.
    if (length < 0 && !*line) break;
    CTxt message;
    // A null step has two meanings. With a message it is an error; without one the line simply
    // yields no step and is passed over, though it still counts in lineNo, so reported numbers
    // match the file.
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

// The step joins m_arrStep only after its line is parsed, so during parsing FindStepName can find
// steps of earlier lines only. Until the array holds it, the unique_ptr deletes it on any failure.
CPatRecStep* CPatRec::AddStep(const char* line, int lineNo, CTxt& err) {
  auto step = std::make_unique<CPatRecStep>();
  step->m_pPatRec = this;
  if (step->InitFromTxt(line, err) != 0) return nullptr;
  step->m_txtDef = line;
  step->m_txtDef.Replace('\t', ' ');
  step->m_nLine = lineNo;
  // One such step anywhere in the file switches off the default output for the whole run.
  if (step->m_nOp == PatRecOpSetOutput) m_bHasSetOutput = 1;
  if (m_arrStep.Add(step.get()) < 0) {
    err = "Out of memory for a step";
    return nullptr;
  }
  return step.release();
}

// Returns 1 even when the first step fails; the outcome is in *out. m_arrXY holds the addresses of
// elements of m_points, so m_points has to be a container that leaves its elements in place as it
// grows.
int CPatRec::CalcPat(float first, float second, float third, CNVXDateTime* t, float* out) {
  PatRecXY& point = m_points.emplace_back();
  if (t) point.m_dtXY = *t;
  point.m_fVal0 = first;
  point.m_fValY = second;
  point.m_fVal2 = third;
  // Keeps both containers in step: if the pointer cannot be stored, the point is dropped and the
  // steps run on the last point held.
  if (m_arrXY.Add(&point) < 0) m_points.pop_back();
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

int CPatRec::IsReservedStepName(const char* name) {
  return name && (CompareText(name, "$TimeNow", 1) == 0 || CompareText(name, "$TimeCur", 1) == 0);
}

// Returns the first match in file order, so of two steps with the same name the earlier one is
// used. Unnamed steps never match.
CPatRecStep* CPatRec::FindStepName(const char* name) const {
  if (!name || !*name) return nullptr;
  for (int i = 0; i < GetNumStep(); ++i) {
    CPatRecStep* step = GetPatRecStep(i);
    if (!step->m_txtName.IsEmpty() && CompareText(step->m_txtName, name, 1) == 0) return step;
  }
  return nullptr;
}

// A negative i means the cursor. The point must exist even for objects that do not read it, such
// as the number of points; otherwise the result is kNoValue.
float CPatRec::GetObjVal(CPatRecStep* s, int i) const {
  if (!s) return kNoValue;
  if (i < 0) i = m_nCursor;
  const PatRecXY* point = GetXY(i);
  if (!point) return kNoValue;
  switch (s->m_nObj) {
    case PatRecObjValue: return point->m_fValY;
    case PatRecObjValueNow: return GetValY(m_nCur);
    case PatRecObjPoints: return static_cast<float>(GetNumXY());
    case PatRecObjTime: return static_cast<float>(point->m_dtXY.GetTime());
    case PatRecObjStep: return s->m_pRef ? s->m_pRef->m_fResult : kNoValue;
    default: return kNoValue;
  }
}

int CPatRec::CheckStep(CPatRecStep* s) {
  if (!s) return 0;
  switch (s->m_nOp) {
    case PatRecOpCheck: return s->CheckCond(-1);
    case PatRecOpScan: return ScanStep(s);
    case PatRecOpCalc: return s->CalcStep();
    case PatRecOpSetOutput: SetOutputLevel(s->GetFloatVal(0)); return 1;
    case PatRecOpTimeDiff:
    case PatRecOpTimeDiffNow: return TimeDiffStep(s);
    default: return 0;
  }
}

int CPatRec::ScanStep(CPatRecStep* s) {
  const float first = s->GetFloatVal(0);
  // The missing-value mark needs its own test: 1e9 lies below the 2^30 limit of BarCount and would
  // become a count of 1,000,000,000.
  const int left = first == kNoValue ? 0 : BarCount(first);
  const int right = s->GetNumObj() > 1 ? BarCount(s->GetFloatVal(1)) : left;
  const bool pivot = s->m_nObj == PatRecObjPivotMin || s->m_nObj == PatRecObjPivotMax;
  const bool condition = s->m_nObj == PatRecObjValue || s->m_nObj == PatRecObjValueNow || s->m_nObj == PatRecObjTime;
  if (!pivot && !condition) return 0;
  int found = -1;
  if (pivot) {
    found = FindSwing(s, left, right);
  } else {
    // Walks back from the cursor, the cursor's own point included, so the nearest earlier match
    // wins.
    for (int i = m_nCursor; i >= 0 && found < 0; --i)
      if (s->CheckCond(i) == 1) found = i;
  }
  if (found < 0) return 0;
  s->m_fResult = pivot ? GetValY(found) : GetObjVal(s, found);
  s->m_nResultIdx = found;
  // Later steps start from the found point. A scan that finds nothing returns before this and
  // leaves the cursor where it was.
  MoveCursor(found);
  return 1;
}

// Returns the newest swing at or before the cursor, or -1. For fixed counts, lastSwing[i]
// remembers the newest swing at or before point i, so a long history is not tested again for each
// new point.
int CPatRec::FindSwing(CPatRecStep* s, int left, int right) {
  const int isMin = s->m_nObj == PatRecObjPivotMin;
  auto fixedCount = [s](int i) {
    const CDataValue* v = s->GetVal(i);
    return !v || !(v->m_wFlags & CDataValue::kPtr);
  };
  // Counts read from other steps change from run to run, and the trace
  // lines name every swing found: those scans test each point again.
  if (m_nVerbose > 0 || !fixedCount(0) || !fixedCount(1)) {
    for (int i = m_nCursor; i >= 0; --i)
      if (CheckPivot(isMin, i, left, right) == 1) return i;
    return -1;
  }
  auto entry = std::find_if(m_memo.begin(), m_memo.end(), [s](const auto& e) { return e.first == s; });
  if (entry == m_memo.end()) entry = m_memo.insert(m_memo.end(), {s, PivotMemo{left, right, {}}});
  PivotMemo& memo = entry->second;
  if (memo.left != left || memo.right != right) memo = PivotMemo{left, right, {}};
  // Points before `settled` have every right neighbour they can have.
  const int settled = std::max(0, std::min(m_nCur + 1, m_nCur + 1 - right));
  // Continues where the last call stopped, so each settled point is tested once. With m_nCur 10
  // and right 3, settled is 8: point 7 already has its neighbours 8, 9 and 10.
  for (int i = static_cast<int>(memo.lastSwing.size()); i < settled; ++i) {
    const int before = i > 0 ? memo.lastSwing[static_cast<std::size_t>(i - 1)] : -1;
    memo.lastSwing.push_back(CheckPivot(isMin, i, left, right) == 1 ? i : before);
  }
  // These points can still gain right neighbours that undo or confirm a swing, so their result is
  // not stored.
  for (int i = m_nCursor; i >= settled; --i)
    if (CheckPivot(isMin, i, left, right) == 1) return i;
  const int from = std::min(m_nCursor, settled - 1);
  return from >= 0 ? memo.lastSwing[static_cast<std::size_t>(from)] : -1;
}

int CPatRec::TimeDiffStep(CPatRecStep* s) {
  if (!s->m_pRef) return 0;
  PatRecXY* from = GetXY(s->m_pRef->m_nResultIdx);
  const PatRecXY* to = GetXY(s->m_nOp == PatRecOpTimeDiff ? m_nCursor : m_nCur);
  if (!from || !to) return 0;
  CNVXDateTime target = to->m_dtXY;
  const int seconds = from->m_dtXY.GetDiffSec(&target);
  // Widened before negation, because the smallest int has no positive counterpart.
  s->m_fResult = static_cast<float>(seconds < 0 ? -static_cast<long long>(seconds) : seconds);
  return 1;
}

// Only a strictly lower (or higher) neighbour rules a point out, so each point of a flat bottom
// can qualify. A missing value ends the count on its side instead of being skipped.
int CPatRec::CheckPivot(int isMin, int i, int left, int right) const {
  const float y = GetValY(i);
  if (y == kNoValue) return 0;
  auto beyond = [isMin, y](float other) { return isMin ? other < y : other > y; };
  int seen = 0;
  for (int k = 1; k <= left; ++k) {
    const int j = i - k;
    if (j < 0) break;
    const float other = GetValY(j);
    if (other == kNoValue) break;
    if (beyond(other)) return 0;
    ++seen;
  }
  // One neighbour fewer than asked is enough: with left 3, point 2 passes with two neighbours and
  // point 1 fails with one. The right side follows the same rule.
  if (seen + 1 < left) return 0;
  seen = 0;
  for (int j = i + 1; j <= m_nCur && seen < right; ++j) {
    const float other = GetValY(j);
    if (other == kNoValue) break;
    if (beyond(other)) return 0;
    ++seen;
  }
  if (seen + 1 < right) return 0;
  if (m_nVerbose > 0) LogTrace("PatRec", 0, "Pivot Found at [%4d] Val=%.4f", i, y);
  return 1;
}

int CPatRec::TranslateScope(int v) const { return ResolveCount(v, m_nBarLen, m_nBarRef, 0); }

void CPatRec::MoveCursor(int i) {
  if (m_nVerbose > 0) LogTrace("PatRec", 0, "Cursor[%5d] Move %d->%d", m_nCur, m_nCursor, i);
  m_nCursor = i;
}

void CPatRec::SetOutputLevel(float v) {
  if (v == kNoValue) return;
  if (m_nVerbose > 0) LogTrace("PatRec", 0, "Output[%5d] %.0f ->%.0f", m_nCur, m_fOutput, v);
  m_fOutput = v;
}

}  // namespace karvel
