// CalcPackLineOp: a line operation. A program defines it once with a short
// text of '/'-separated keywords (InitLineOp), five parameters and a bar
// size, then feeds it one series value per bar (AddEnvVal). For each value
// it reports whether the bar yields a result and its value: a confirmed
// swing high or low, an accumulation in runs, a zero crossing, a regression
// projection, or a fact read from a linked operation. Beside the values it
// keeps indexed points (pivots, envelope vertices) from which line values
// between and beyond the points are interpolated.
//
// Definition keywords (any case, whole fields; blanks and tabs around a
// field are trimmed, empty fields are passed over):
//   main operations  Pivot, LastPivot, Accu, Line, Cross, ZeroCross,
//                    Regression, Pattern@<file> (precedence in this order)
//   sides            + Max High (upper), - Min Low (lower)
//   linked results   Avg Cnt Last Trigger Diff Age Fixed Index
//   other            Sync Positive Negative Angle... IncludeZero SkipEmpty
//                    Empty0 Verbose<n>
// A pattern file is a plain name (no folder part, not "." or ".."): the
// file of that name when it exists, else the one of that name in the
// definition folder of pattern recognition (CPatRec::Init, GetDefFolder).
// Each definition adds its flags to those of an earlier one; a definition
// that fails keeps the flags as they were.
//
// Series values are floats kept in pointer arrays (the 32 bits of the float
// in each element); lookups out of range give the no-value marker 1e9.
// Diagnostics go to the log ("LineOp", level 0) when m_nVerbose reaches
// their level: 1 point listings, 2 single pivots, 3 every input value.
//
// Ownership: the operation owns its points and an attached pack (m_pPack).
// m_pLink names a source operation without owning it; when the source is
// destroyed, every operation linked to it is unlinked.
#pragma once

#include <cstdint>
#include <vector>

#include "karvel/Export.h"
#include "karvel/calc/CPatRec.h"
#include "karvel/calc/CalcPack.h"
#include "karvel/calc/CalcPackIdxPt.h"
#include "karvel/calc/CalcPackRegr.h"
#include "karvel/compat/CString.h"
#include "karvel/text/SPtrArray.h"

namespace karvel {

enum LineOpType : int {
  LineOpNone = 0,
  LineOpPivot = 1,
  LineOpAccu = 2,
  LineOpLine = 3,
  LineOpCross = 4,
  LineOpZeroCross = 5,
  LineOpRegression = 6,
  LineOpPattern = 7,
};

class CalcPackLineOp;

// The link of a line operation to its source: a pointer that the source
// knows about, so that it can clear it when it goes.
class KARVEL_API LineOpLink {
 public:
  explicit LineOpLink(CalcPackLineOp* owner) : m_pOwner(owner) {}
  ~LineOpLink();
  LineOpLink(const LineOpLink&) = delete;
  LineOpLink& operator=(const LineOpLink&) = delete;
  LineOpLink& operator=(CalcPackLineOp* source);
  operator CalcPackLineOp*() const { return m_pSource; }  // NOLINT(google-explicit-constructor)
  CalcPackLineOp* operator->() const { return m_pSource; }

 private:
  friend class CalcPackLineOp;
  CalcPackLineOp* m_pOwner;
  CalcPackLineOp* m_pSource = nullptr;
};

class KARVEL_API CalcPackLineOp {
 public:
  // Definition flags of m_nFlags.
  enum : std::uint32_t {
    kLine = 0x1,
    kCross = 0x2,
    kPivot = 0x4,
    kLastPivot = 0x8,
    kAccu = 0x10,
    kAvg = 0x20,
    kCnt = 0x40,
    kLast = 0x80,
    kTrigger = 0x100,
    kSync = 0x200,
    kDiff = 0x400,
    kZeroCross = 0x800,
    kAge = 0x1000,
    kPositive = 0x2000,
    kNegative = 0x4000,
    kAngle = 0x8000,
    kHigh = 0x10000,
    kLow = 0x20000,
    kFixed = 0x40000,
    kIndex = 0x80000,
    kIncludeZero = 0x100000,
    kRegression = 0x200000,
    kPattern = 0x400000,
    kSkipEmpty = 0x800000,
    kEmpty0 = 0x1000000,
  };

  CalcPackLineOp();
  ~CalcPackLineOp();
  CalcPackLineOp(const CalcPackLineOp&) = delete;
  CalcPackLineOp& operator=(const CalcPackLineOp&) = delete;

  // Defines the operation from `def` with the five parameters at `par`.
  // 0; -1 an unknown keyword ("LineOp: Unknown command '%s' in %s"); -2 no
  // main operation ("LineOp: Missing Main Operation in %s"); -10 the
  // pattern file cannot be loaded (or is no bare name). On failure `err`
  // holds the message and the flags of the earlier definition stay.
  int InitLineOp(const char* def, float* par, const char* name, int barLen, int barRef, const char* title,
                 CString& err);

  // --- Values ---------------------------------------------------------------
  // Adds the value of the next bar and computes its result: 1 when `*out`
  // holds a result for this bar, 0 otherwise. With a link the value is not
  // stored and the result is the linked one; a pattern operation stores
  // nothing. The marker 1e9 is dropped with SkipEmpty and stored as 0 with
  // Empty0.
  int AddEnvVal(float v, float* out);
  float GetEnvValDirect(int i) const;
  float GetEnvVal2Direct(int i) const;
  // Element `i` of m_arrEma into `*out`: 1; 0 when out of range.
  int GetEmaVal(int i, float* out) const;
  int GetNumEnvVal() const { return m_arrEnvVal.GetSize(); }
  int GetNumEnvVal2() const { return m_arrEnvVal2.GetSize(); }
  int GetNumEnvPt() const { return m_arrEnvPt.GetSize(); }
  // Empties the input series and the second series (the arguments are unused).
  void ReleaseEnvVal(int reserve, int grow);

  // --- Points ---------------------------------------------------------------
  // Appends a point (no flags); null when it cannot be stored.
  CalcPackIdxPt* AddEnvPt(int idx, float v);
  // Frees every point; with `reserve` > 0 the list reserves that many,
  // growing by `grow`.
  void ReleaseEnvPt(int reserve, int grow);
  // Removes and frees the points flagged Gone, keeping the order of the rest.
  void DeleteGone();
  CalcPackIdxPt* GetEnvPt(int i) const;
  CalcPackIdxPt* GetLastEnvPt() const;
  // List position of `p` (searched from the end); -1 when absent.
  int FindEnvPtIdx(const CalcPackIdxPt* p) const;
  // The last point at bar `idx`, or null.
  CalcPackIdxPt* FindEnvPtByIdx(int idx) const;
  // From the last point back, the first one other than `skip` with any of
  // (Exact: all of) the flags `flg`; null when none.
  CalcPackIdxPt* FindEnvPtByFlg(unsigned short flg, const CalcPackIdxPt* skip) const;
  CalcPackIdxPt* FindEnvPtByFlgExact(unsigned short flg, const CalcPackIdxPt* skip) const;
  // Logs point `i` (past the end: the last; negative: every point) when
  // m_nVerbose >= 1.
  void ShowEnvPt(int i) const;

  // --- The line through the points -------------------------------------------
  // The segment of point j runs from its index to one bar before the next
  // point's; the last point covers its own index. Each returns 1 with
  // `*out`, or 0 (`*out` untouched). A slope between points whose indexes
  // do not increase is 0.
  int GetEnvVal(int i, float* out) const;
  // The last segment extended to bar `i`; 0 with fewer than two points.
  int GetEnvValContinued(int i, float* out) const;
  // The straight line through `a` and `b` at bar `i`; 0 when either is null.
  int GetExtendedLine(const CalcPackIdxPt* a, const CalcPackIdxPt* b, int i, float* out) const;
  // The line through the newest point not at bar `i` (A, its index into
  // `*outIdx`, else -1) and the point after it in the backward search (B),
  // points flagged Gone passed over; 0 when there is no such pair.
  int GetExtendedLine(int i, float* out, int* outIdx) const;
  // Index of the first point whose segment holds bar `i` (the second-last
  // segment reaching the last point's index); -1 when none.
  int GetLastBegin(int i) const;
  // Bars since the newest point before bar `i` (0 without points; for a
  // single point at bar `i`, 0).
  int GetShadowCnt(int i) const;

  // --- Envelope and triangle search ------------------------------------------
  // Builds the envelope of bars `iMin` to `iMax` on the operation's side (a
  // line above the values with the upper side, below with the lower side)
  // as points at its turning points; breakouts of m_fEnvPct percent (0:
  // off) fix vertices. A vertex takes the value at its bar (a turn vertex,
  // and the end vertex at `iMax`); a breakout vertex lies on the extended
  // line. Points from `iMin` on are built anew, so the list
  // stays in index order and bounded by the envelope's vertices. 0; for a
  // bad range -2 "No Data", -3/-4 iMin, -5/-6 iMax, -7 reversed (logged with
  // the prefix "FindEnvelope: "); -6 when a cross-over search fails.
  int FindEnvelope(int iMin, int iMax);
  // The first bar of `iMin` to `iMax` where the point line crosses
  // start + slope * (i - iMin) (lower side: falls below it, upper: rises
  // above it); -99 for none; range errors as FindEnvelope with the prefix
  // "CheckCrosOver: ".
  int CheckCrossOver(int iMin, int iMax, float start, float slope);
  // Flags Gone the points before `p` that the line to `p` leaves on the
  // wrong side (null: for every point); 0.
  int AdjustCrossOver(CalcPackIdxPt* p);
  // Runs the triangle search over bars `start` to `end`, drawing triangle
  // lines into m_arrTri; 0, or the error of an envelope search. Its trace
  // lines ("Triangle", level 0) are written only while m_nVerbose is 1 or
  // more, as every diagnostic of the operation (not on every run).
  int FindTriangles(int start, int end);
  // Sets element `i` of the triangle line to `v` (at or past the end: appends);
  // the element's position.
  int AddTriPt(int i, float v);
  // Element `i` of the triangle line: 1; 0 for the marker 1e9 or past the end.
  int GetTriVal(int i, float* out) const;
  // Draws the line of the longest segment between consecutive points over
  // bars `from` to `to`: 0; 1 with fewer than two points; -2 when no segment
  // has a positive length.
  int SetTriangleLine(int from, int to, float* out);

  LineOpType GetLineOpType() const;
  int IsSameClass(const CalcPackLineOp* other) const;

  // --- Results (computed for every new value) ------------------------------
  // The result of the newest bar by the main operation (with a link: the
  // linked result): 1 with `*out`, 0 for none. Pivots: a swing confirmed
  // `right` bars after it, from the bar after the left window's length on;
  // a neighbour without a value (before the series, or a marker in it)
  // reads as 1e9, which rules out a high and leaves a low possible; a
  // candidate without a value is none. Accumulation: the sum of the current
  // run. Zero cross: the value that crossed. Regression: the fit of the
  // window before the last `period` bars, projected one bar past it
  // (missing values left out); m_Regr holds that fit over the bar index,
  // the result is evaluated on a copy fitted over positions from the
  // window's first bar (the same line, without the loss of precision of
  // large x). Linked pivots: a source whose points were cleared (it started
  // over) is followed from its new points on.
  int CalcResult(float* out);
  // Facts about the source's pivots (last pivot of a side, n-th last
  // pivot) or accumulation runs (average, signed count, age, start
  // difference, trigger, sum). An n-th last pivot link counts the pivots of
  // only the points added since its last call: it relies on the points it
  // has seen changing only through the source's own methods (which report
  // every other change) and on the newest of them keeping its place and
  // flags until then. A program that changes older points or m_arrEnvPt in
  // place assigns m_pLink again (the same source will do) to have them
  // counted anew.
  int CalcResultLink(float* out);
  // Confirms pivot `p` (Fix) and the most extreme opposite pivot between
  // it and the previous anchor.
  void SetPivot(CalcPackIdxPt* p);

  CString m_strTitle;
  CString m_strDef;
  CString m_strName;
  float m_fPar[5] = {};
  float m_fState[10] = {};
  std::uint32_t m_nFlags = 0;
  CalcPack* m_pPack = nullptr;
  LineOpLink m_pLink{this};
  int m_nLinkCalls = -1;
  int m_nLinkSeen = 0;
  LineOpType m_nType = LineOpNone;
  int m_nPeriod = 0;
  int m_nBarLen = 0;
  int m_nBarRef = 0;
  SPtrArray m_arrTri;
  SPtrArray m_arrEnvVal;
  SPtrArray m_arrEnvVal2;
  SPtrArray m_arrEma;
  float m_fEnvPct = 0;
  int m_nTriMin = 0;
  int m_nVerbose = 0;
  CalcPackRegr m_Regr;
  CPatRec m_PatRec;
  SPtrArray m_arrEnvPt;  // owned points, in the order added

  // The float stored in element `i` of a value list, or 1e9 out of range.
  static float FloatAt(const SPtrArray& list, int i);
  // Appends `v` to a value list; the new count, or -1.
  static int AddFloat(SPtrArray& list, float v);
  // bars(p): ResolveCount(p, m_nBarLen, m_nBarRef, 0).
  int Bars(int p) const;

 private:
  friend class LineOpLink;
  static LineOpType TypeOfFlags(std::uint32_t flags);
  int PivotResult(float* out);
  // The angle test of one side (-1 left, +1 right) of the pivot at `mid`:
  // 1 passed; the widest angle into `*widest`.
  int AngleTest(int mid, float midValue, int side, float threshold, float* widest) const;
  int AccuResult(float* out);
  int ZeroCrossResult(float* out);
  int RegressionResult(float* out);
  // GetEnvVal with the search for the segment starting at point `from`.
  int GetEnvValFrom(int from, int i, float* out) const;
  // The range checks of FindEnvelope and CheckCrossOver: 0 or the error.
  int CheckRange(const char* prefix, int iMin, int iMax) const;
  struct EnvelopeState;
  struct EnvelopeWalk;
  // AdjustCrossOver for `p`, found at list position `k`: the lowest position
  // it flags Gone, or the number of points.
  int AdjustCrossOverAt(int k, const CalcPackIdxPt* p);
  // AdjustCrossOver(nullptr) for the points from position `from` on: the
  // lowest position flagged Gone, or the number of points.
  int CrossOverPass(int from);
  // CheckCrossOver with the search for the segments starting at point `from`.
  int CheckCrossOverFrom(int from, int iMin, int iMax, float start, float slope) const;
  // The envelope search and SetTriangleLine; with a state, for a list in
  // index order (see EnvelopeState).
  int FindEnvelopeIn(EnvelopeState* state, int iMin, int iMax);
  int SetTriangleLineIn(EnvelopeState* state, int from, int to, float* out);
  // The envelope search's start: the points from `iMin` on taken away, the
  // fixed start point and the end vertex added at `w`; 0 or -8.
  int StartEnvelope(EnvelopeState* state, bool ordered, int iMin, float w, EnvelopeWalk& walk);
  // The envelope search's walk from the bar after walk.done to `iMax`: 0,
  // -6 or -8.
  int WalkEnvelope(EnvelopeState* state, bool ordered, int iMax, EnvelopeWalk& walk);
  // GetEnvVal, searched from the end in a list in index order (`ordered`).
  int EnvValIn(bool ordered, int i, float* out) const;
  // Whether the points' indexes never decrease along the list.
  bool EnvPtInOrder() const;
  // The first strictly widest segment between consecutive points, or -1.
  int WidestSegment(EnvelopeState* state) const;
  // The last position at or before bar `i` in an ordered list (0 when none).
  int LastUpTo(int i) const;
  // DeleteGone for the points from position `from` on.
  void DeleteGoneFrom(int from);
  bool LowerSide() const { return (m_nFlags & kLow) != 0; }
  std::vector<LineOpLink*> m_arrLinked;  // links that name this operation

  // What a LastPivot link has counted of its source's points, from the
  // first on: the pivots of its sides among them (see LastPivotResult).
  struct PivotCount {
    std::uint64_t changes = 0;  // the source's m_nPtChanges when counted
    std::uint32_t sides = 0;    // the link's kLow, kHigh and kFixed then
    int points = 0;
    long long matches = 0;
    const CalcPackIdxPt* newest = nullptr;  // point `points` - 1, with its flags then
    std::uint16_t newestFlags = 0;
  };
  // The LastPivot result from `source`'s points: 1 with `*out`, 0 for none.
  int LastPivotResult(const CalcPackLineOp& source, float* out);
  // Counts a change of the points other than one appended.
  void PointsChanged() { ++m_nPtChanges; }
  std::uint64_t m_nPtChanges = 0;
  PivotCount m_LastPivotCount;
};

}  // namespace karvel
