// CPatRec: recognises a price pattern while a series is fed to it point by
// point. The pattern is a small program in a definition file, one step per
// line (see PatRec.h); on every new point the steps run in file order, each
// may move the cursor back through the points and remember a result, and the
// run stops at the first step that fails. The output is the line number of
// the last step that passed, or the value a SetOutput step set.
//
// Missing points and values read as the no-value marker 1e9, which makes
// conditions fail: a swing scan without its count (no operand, or a step
// result without a value) fails too. A swing scan whose neighbour counts are plain numbers
// remembers the swings that can no longer change, so each run looks at only
// the newest few points: a run costs about the number of steps, whatever
// the length of the series. Points accumulate for the life of the object; step
// results persist between runs. Messages go to the log ("PatRec", level 0)
// when m_nVerbose reaches their level.
//
// The step names "$TimeNow" and "$TimeCur" are reserved: they cannot be
// defined, and a reference to them is accepted but reads no value.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "karvel/Export.h"
#include "karvel/calc/CPatRecStep.h"
#include "karvel/calc/PatRec.h"
#include "karvel/text/CTxt.h"
#include "karvel/text/SPtrArray.h"

namespace karvel {

class KARVEL_API CPatRec {
 public:
  CPatRec();
  ~CPatRec();
  CPatRec(const CPatRec&) = delete;
  CPatRec& operator=(const CPatRec&) = delete;

  void SetFnDef(const char* name) { m_txtFnDef = name; }
  // The folder of definition files: the setting "SYS"/"Library" when it is
  // not empty, else "<parent of the application folder>/Definitions";
  // forward slashes, no trailing one.
  void GetDefFolder(CTxt& out);
  // Loads the steps of the definition file: m_txtFnDef when such a file
  // exists, else that name in the definition folder. 0; -1 with `err` set:
  // "PatRecInit: Cannot open <path> (<reason>)", or "Line#<n>: <message>"
  // for a line that does not parse (steps before it stay). Steps are
  // appended to those of earlier loads.
  int Init(CTxt& err, int barLen, int barRef);
  // Parses one line into a new step and appends it; null for a comment or
  // empty line (`err` empty) and for an error (`err` set).
  CPatRecStep* AddStep(const char* line, int lineNo, CTxt& err);
  // Adds a point (a null `t` gives an empty time) and runs the steps;
  // returns 1 with `*out` the output of the run.
  int CalcPat(float first, float second, float third, CNVXDateTime* t, float* out);

  int GetNumStep() const { return m_arrStep.GetSize(); }
  int GetNumXY() const { return m_arrXY.GetSize(); }
  // Element `i`, or null.
  CPatRecStep* GetPatRecStep(int i) const {
    return i >= 0 && i < m_arrStep.GetSize() ? static_cast<CPatRecStep*>(m_arrStep.GetAt(i)) : nullptr;
  }
  PatRecXY* GetXY(int i) const {
    return i >= 0 && i < m_arrXY.GetSize() ? static_cast<PatRecXY*>(m_arrXY.GetAt(i)) : nullptr;
  }
  // Point `i`'s second value; 1e9 when there is no point `i`.
  float GetValY(int i) const {
    const PatRecXY* point = GetXY(i);
    return point ? point->m_fValY : 1e9f;
  }
  // The first step named `name` (without regard to case), or null.
  CPatRecStep* FindStepName(const char* name) const;
  // 1 for the reserved names "$TimeNow" and "$TimeCur".
  static int IsReservedStepName(const char* name);
  // Value of `s`'s object at point `i` (the cursor when `i` < 0); 1e9 when
  // there is no point `i`, for the pivot objects, and for a step object
  // without a referenced step.
  float GetObjVal(CPatRecStep* s, int i) const {
    if (!s) return 1e9f;
    const PatRecXY* point = GetXY(i < 0 ? m_nCursor : i);
    if (!point) return 1e9f;
    switch (s->m_nObj) {
      case PatRecObjValue: return point->m_fValY;
      case PatRecObjValueNow: return GetValY(m_nCur);
      case PatRecObjPoints: return static_cast<float>(GetNumXY());
      case PatRecObjTime: return static_cast<float>(point->m_dtXY.GetTime());
      case PatRecObjStep: return s->m_pRef ? s->m_pRef->m_fResult : 1e9f;
      default: return 1e9f;
    }
  }
  // Runs one step: 1 passed, 0 failed.
  int CheckStep(CPatRecStep* s) {
    if (!s) return 0;
    switch (s->m_nOp) {
      case PatRecOpCheck: return s->CondHolds(GetObjVal(s, -1));
      case PatRecOpScan: return ScanStep(s);
      case PatRecOpCalc: return s->CalcWith(GetObjVal(s, -1));
      case PatRecOpSetOutput: SetOutputLevel(s->GetFloatVal(0)); return 1;
      case PatRecOpTimeDiff:
      case PatRecOpTimeDiffNow: return TimeDiffStep(s);
      default: return 0;
    }
  }
  // 1 when point `i` is a swing low (`isMin`) or high: no neighbour among
  // the `left` before it lower (higher), and none among the `right` after it
  // up to the newest point; a side passes with one neighbour fewer than
  // asked for (it may run out at the first or newest point or at a point
  // without a value). A point without a value is never a swing.
  int CheckPivot(int isMin, int i, int left, int right) const;
  // A count of bars: `v` >= 0 as it is; a negative `v` is a time span in
  // seconds, divided by the bar length (by a third of the reference length
  // when the bar length is 0), rounded half up; at least 1.
  int TranslateScope(int v) const;
  void MoveCursor(int i) {
    if (m_nVerbose > 0) LogTrace("PatRec", 0, "Cursor[%5d] Move %d->%d", m_nCur, m_nCursor, i);
    m_nCursor = i;
  }
  // Ignored for 1e9.
  void SetOutputLevel(float v);

  int m_nVerbose = 0;
  int m_nCur = -1;
  SPtrArray m_arrXY;    // the points, in the order added (held by this object)
  SPtrArray m_arrStep;  // owned steps, in file order
  int m_bHasSetOutput = 0;
  int m_nBarLen = 0;
  int m_nBarRef = 0;
  int m_nCursor = -1;
  CTxt m_txtFnDef;
  float m_fOutput = 0;

 private:
  // What a pivot scan with fixed neighbour counts knows of the points whose
  // swing test can no longer change (all their right neighbours are there):
  // how many of them were tested, and which of those are swings, in order.
  struct PivotMemo {
    PivotMemo(int l, int r) : left(l), right(r) {}
    int left = 0;
    int right = 0;
    int tested = 0;
    std::vector<int> swings;
    // The point of the last run with one right neighbour fewer than asked
    // for (-1: none), that run's newest point and whether it passed then.
    int candidate = -1;
    int candidateLast = -1;
    bool candidatePassed = false;
    // The newest swing at or before `i` (< tested), or -1.
    int NewestUpTo(int i) const { return NewestOf(swings, i); }
  };
  // What a value scan with fixed operands knows of the points tested so far:
  // the condition it was built for, how many points were tested and which of
  // them passed, in order.
  struct ValueMemo {
    int obj = 0;
    int cond = 0;
    float operands[2] = {};
    int tested = 0;
    std::vector<int> passed;
  };
  // The newest entry of the ascending `points` at or before `i`, or -1.
  static int NewestOf(const std::vector<int>& points, int i) {
    // The cursor mostly stands at or just behind the newest entries.
    auto end = points.end();
    for (int look = 0; look < 8 && end != points.begin(); ++look, --end)
      if (end[-1] <= i) return end[-1];
    const auto after = std::upper_bound(points.begin(), end, i);
    return after == points.begin() ? -1 : after[-1];
  }
  // The newest point at or before the cursor whose value (or time) passes
  // the scan's condition: by the memo while the operands are fixed, else by
  // testing every point from the cursor back.
  int ScanValues(CPatRecStep* s);

  // CheckPivot without the trace line.
  bool IsSwingAt(int isMin, int i, int left, int right) const;
  int ScanStep(CPatRecStep* s);
  // The memo of scan `s` with these neighbour counts (emptied when the counts
  // changed); null when the scan tests every point each run.
  PivotMemo* MemoOf(const CPatRecStep* s, int left, int right) {
    auto fixedCount = [s](int i) {
      const CDataValue* v = s->GetVal(i);
      return !v || !(v->m_wFlags & CDataValue::kPtr);
    };
    // Counts read from other steps change from run to run, and the trace
    // lines name every swing found: those scans test each point again.
    if (m_nVerbose > 0 || !fixedCount(0) || !fixedCount(1)) return nullptr;
    for (auto& [step, memo] : m_memo) {
      if (step != s) continue;
      if (memo.left != left || memo.right != right) memo = PivotMemo(left, right);
      return &memo;
    }
    return AddMemo(s, left, right);
  }
  PivotMemo* AddMemo(const CPatRecStep* s, int left, int right);
  // The newest swing at or before the cursor, testing every point from there back.
  int FindSwingAnew(int isMin, int left, int right) const;
  // The newest swing at or before the cursor, for swing lows (`kMin`) or highs, by `memo`.
  template <bool kMin>
  int RecallSwing(PivotMemo& memo);
  int TimeDiffStep(CPatRecStep* s);

  // Where the points of m_arrXY live: blocks of room for points that grow
  // with the series, so that points never move and a long series takes a
  // few allocations; a block's room is touched only as points fill it.
  class PointBlock {
   public:
    // Room for `size` points; Room() is null when it cannot be had.
    explicit PointBlock(std::size_t size);
    ~PointBlock();
    PointBlock(const PointBlock&) = delete;
    PointBlock& operator=(const PointBlock&) = delete;
    PatRecXY* Room() const { return m_pRoom; }
    std::size_t Size() const { return m_nSize; }

   private:
    PatRecXY* m_pRoom;
    std::size_t m_nSize;
  };
  // A new point (null when there is no room for it); the point taken last is
  // given back with --m_nBlockUsed.
  PatRecXY* NewPoint();
  std::vector<std::unique_ptr<PointBlock>> m_pointBlocks;
  std::size_t m_nBlockUsed = 0;  // points in the newest block
  std::vector<std::pair<const CPatRecStep*, PivotMemo>> m_memo;
  std::vector<std::pair<const CPatRecStep*, ValueMemo>> m_valueMemo;
};

}  // namespace karvel
