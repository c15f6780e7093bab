// The results of a line operation for each new value: pivots, accumulation
// runs, zero crossings, regression projections and linked results.
#include <algorithm>
#include <cmath>

#include "karvel/base/Log.h"
#include "karvel/calc/CalcNoValue.h"
#include "karvel/calc/CalcPackLineOp.h"

namespace karvel {

namespace {

// Entries of m_fState.
enum : int {
  // Pivot
  kStRightLength = 0,
  kStAngleLeft = 1,
  kStAngleRight = 2,
  // Accumulation
  kStDirection = 0,
  kStCount = 1,
  kStSum = 2,
  kStPrevCount = 3,
  kStPrevSum = 4,
  kStTrigger = 5,
  kStStart = 6,
  kStPrevStart = 7,
  kStPrevPrevStart = 8,
};

constexpr unsigned short kAnyPivot = CalcPackIdxPt::kPivMin | CalcPackIdxPt::kPivMax;

// A parameter as an integer, cut toward zero and held to the int range
// (NaN reads as 0).
int ParInt(float v) {
  if (!(v == v)) return 0;
  if (v >= 2147483520.0f) return 2147483520;
  if (v <= -2147483520.0f) return -2147483520;
  return static_cast<int>(v);
}

}  // namespace

int CalcPackLineOp::CalcResult(float* out) {
  float unused = 0;
  if (!out) out = &unused;
  if (m_pLink) return CalcResultLink(out);
  if (m_nFlags & kPivot) return PivotResult(out);
  if (m_nFlags & kAccu) return AccuResult(out);
  if (m_nFlags & kZeroCross) {
    if (ZeroCrossResult(out)) return 1;
    return (m_nFlags & kRegression) ? RegressionResult(out) : 0;
  }
  return (m_nFlags & kRegression) ? RegressionResult(out) : 0;
}

// --- Pivot ------------------------------------------------------------------

int CalcPackLineOp::AngleTest(int mid, float midValue, int side, float threshold, float* widest) const {
  // The angle of a neighbour: its distance from the pivot per bar length
  // and window, in "degrees" of 3600 per unit. Without a bar length the
  // period conversion's stand-in, a third of the reference length, is used.
  const double barLen = m_nBarLen > 0 ? m_nBarLen : m_nBarRef / 3.0;
  if (!(barLen > 0) || m_nPeriod <= 0) {
    *widest = 0;
    return 0;
  }
  const int length = side < 0 ? m_nPeriod : ParInt(m_fState[kStRightLength]);
  double aMax = 0;
  double aMin = 100000;
  for (int k = 1; k <= length; ++k) {
    const float neighbour = GetEnvValDirect(mid + side * k);
    if (IsCalcNoValue(neighbour)) break;
    const double a = std::fabs(static_cast<double>(neighbour) - midValue) * 3600.0 / (barLen * m_nPeriod);
    aMax = std::max(aMax, a);
    aMin = std::min(aMin, a);
  }
  *widest = static_cast<float>(aMax);
  return side < 0 ? (aMax >= threshold && aMin > 0) : aMax >= threshold;
}

int CalcPackLineOp::PivotResult(float* out) {
  const int n = GetNumEnvVal();
  if (n == 1) {
    ReleaseEnvPt(0, 0);
    if (CalcPackIdxPt* first = AddEnvPt(0, GetEnvValDirect(0)))
      first->m_nPtFlg = CalcPackIdxPt::kFix | CalcPackIdxPt::kPivMin | CalcPackIdxPt::kPivMax;
    ShowEnvPt(99999);
    if (m_nFlags & kAngle) {
      float a1 = std::fabs(m_fPar[2]);
      if (a1 < 1) a1 = 1;
      float a2 = std::fabs(m_fPar[3]);
      if (a2 < 1) a2 = a1;
      m_fState[kStAngleLeft] = a1;
      m_fState[kStAngleRight] = a2;
    }
  }
  if (m_nPeriod == 0) {
    m_nPeriod = Bars(ParInt(m_fPar[0]));
    m_fState[kStRightLength] = static_cast<float>(m_fPar[1] != 0 ? Bars(ParInt(m_fPar[1])) : m_nPeriod);
  }
  const int right = ParInt(m_fState[kStRightLength]);
  if (static_cast<long long>(n) < static_cast<long long>(m_nPeriod) + 1) return 0;
  // No candidate before bar 0, none without a value.
  const long long midAt = static_cast<long long>(n) - right - 1;
  if (midAt < 0) return 0;
  const int mid = static_cast<int>(midAt);
  const float m = GetEnvValDirect(mid);
  if (IsCalcNoValue(m)) return 0;
  bool isLow = true;
  bool isHigh = true;
  // A neighbour without a value (before the series, or a marker in it)
  // reads as 1e9: it clears isHigh and so leaves a low possible.
  auto look = [&](int j) {
    const double d = static_cast<double>(GetEnvValDirect(j)) - m;
    if (d < 0) isLow = false;
    if (d > 0) isHigh = false;
    return isLow || isHigh;
  };
  for (int k = 1; k <= m_nPeriod; ++k)
    if (!look(mid - k)) return 0;
  for (int k = 1; k <= right; ++k)
    if (!look(mid + k)) return 0;

  CalcPackIdxPt* previous = FindEnvPtByFlg(kAnyPivot, nullptr);
  if (!previous) {
    LogTrace("LineOp", 0, "Pivot: Initial Point missing (%s)", static_cast<const char*>(m_strTitle));
    return 0;
  }
  if (m_nVerbose > 1) {
    CString text;
    previous->GetTxtPackIdxPt(text);
    LogTrace("LineOp", 0, "Pivot at [%5d] Mid=%8.4f, LastPt=%s", mid, static_cast<double>(m),
             static_cast<const char*>(text));
  }
  if (m_nFlags & kAngle) {
    float widest = 0;
    const int left = AngleTest(mid, m, -1, m_fState[kStAngleLeft], &widest);
    if (m_nVerbose > 0)
      LogTrace("LineOp", 0, "Pivot AngleL [%5d] bAngle=%d, Mid=%8.4f, Angle=%6.1f/%6.1f", mid, left,
               static_cast<double>(m), static_cast<double>(widest), static_cast<double>(m_fState[kStAngleLeft]));
    if (!left) return 0;
    const int rightPass = AngleTest(mid, m, 1, m_fState[kStAngleRight], &widest);
    if (m_nVerbose > 0)
      LogTrace("LineOp", 0, "Pivot AngleR [%5d] bAngle=%d, Mid=%8.4f, Angle=%6.1f/%6.1f", mid, rightPass,
               static_cast<double>(m), static_cast<double>(widest), static_cast<double>(m_fState[kStAngleRight]));
    if (!rightPass) return 0;
  }
  if (previous->m_fPtVal == m) return 0;
  const float before = previous->m_fPtVal;
  CalcPackIdxPt* point = AddEnvPt(mid, m);
  if (!point) return 0;
  point->m_nPtFlg = isLow ? CalcPackIdxPt::kPivMin : CalcPackIdxPt::kPivMax;
  ShowEnvPt(99999);
  *out = m;

  const double d = static_cast<double>(before) - m;
  bool significant = true;
  if (m_fPar[2] != 0 && !(m_nFlags & kAngle)) {
    if (isLow) {
      if (d >= m_fPar[2])
        SetPivot(point);
      else
        significant = d > 0;
    } else {
      if (d <= -m_fPar[2])
        SetPivot(point);
      else
        significant = d < 0;
    }
  }
  if ((m_nFlags & kLow) && !isLow) return 0;
  if ((m_nFlags & kHigh) && isLow) return 0;
  if ((m_nFlags & kPositive) && m < 0) return 0;
  if ((m_nFlags & kNegative) && m > 0) return 0;
  return significant ? 1 : 0;
}

void CalcPackLineOp::SetPivot(CalcPackIdxPt* p) {
  if (!p) return;
  const bool isMin = (p->m_nPtFlg & CalcPackIdxPt::kPivMin) != 0;
  const unsigned short own = isMin ? CalcPackIdxPt::kPivMin : CalcPackIdxPt::kPivMax;
  const CalcPackIdxPt* anchor = FindEnvPtByFlg(static_cast<unsigned short>(CalcPackIdxPt::kFix | own), p);
  if (!anchor) anchor = FindEnvPtByFlg(CalcPackIdxPt::kFix, p);
  if (!anchor) return;
  PointsChanged();
  p->m_nPtFlg |= CalcPackIdxPt::kFix;
  ShowEnvPt(99999);
  const int from = FindEnvPtIdx(p);
  const int to = FindEnvPtIdx(anchor);
  CalcPackIdxPt* extreme = nullptr;
  const unsigned short other = isMin ? CalcPackIdxPt::kPivMax : CalcPackIdxPt::kPivMin;
  for (int i = from - 1; i > to; --i) {
    CalcPackIdxPt* q = GetEnvPt(i);
    if (!(q->m_nPtFlg & other)) continue;
    if (!extreme || (isMin ? q->m_fPtVal > extreme->m_fPtVal : q->m_fPtVal < extreme->m_fPtVal)) extreme = q;
  }
  if (extreme) {
    extreme->m_nPtFlg |= CalcPackIdxPt::kFix;
    ShowEnvPt(FindEnvPtIdx(extreme));
  }
}

// --- Accumulation -----------------------------------------------------------

int CalcPackLineOp::AccuResult(float* out) {
  float* s = m_fState;
  s[kStTrigger] = 0;
  const int n = GetNumEnvVal();
  if (n == 1) std::fill(std::begin(m_fState), std::end(m_fState), 0.0f);
  if (m_fPar[0] == kCalcNoValue) return 0;
  const float x = GetEnvValDirect(n - 1);
  const double d = static_cast<double>(x) - m_fPar[0];
  auto newRun = [s, x](float direction) {
    s[kStPrevCount] = s[kStCount];
    s[kStPrevSum] = s[kStSum];
    s[kStPrevPrevStart] = s[kStPrevStart];
    s[kStPrevStart] = s[kStStart];
    s[kStDirection] = direction;
    s[kStTrigger] = direction;
    s[kStCount] = 0;
    s[kStSum] = 0;
    s[kStStart] = x;
  };
  if (m_nFlags & kSync) {
    if (m_fPar[1] != 0 && m_fPar[1] != kCalcNoValue) {
      newRun(1);
    } else {
      s[kStCount] += 1;
      s[kStSum] = static_cast<float>(s[kStSum] + d);
    }
  } else {
    const float sign = d > 0 ? 1.0f : (d < 0 ? -1.0f : 0.0f);
    if (s[kStDirection] == 0) {
      if (sign == 0) return 0;
      s[kStDirection] = sign;
      s[kStTrigger] = sign;
      s[kStStart] = x;
    } else if (sign != s[kStDirection] && sign != 0 && std::fabs(d) >= m_fPar[1]) {
      newRun(sign);
    }
    s[kStCount] += 1;
    s[kStSum] = static_cast<float>(s[kStSum] + d);
  }
  if (m_nVerbose > 0)
    LogTrace("LineOp", 0, "[%5d] Dir=%2.0f, Cnt=%5.0f, Accu=%7.3f", n - 1, static_cast<double>(s[kStDirection]),
             static_cast<double>(s[kStCount]), static_cast<double>(s[kStSum]));
  *out = s[kStSum];
  return 1;
}

// --- Zero cross -------------------------------------------------------------

int CalcPackLineOp::ZeroCrossResult(float* out) {
  const int n = GetNumEnvVal();
  if (n <= 2) return 0;
  const float c = GetEnvValDirect(n - 1);
  float p = 0;
  bool found = false;
  for (int i = n - 2; i >= 0 && !found; --i) {
    const float v = GetEnvValDirect(i);
    if (IsCalcNoValue(v) || v == c) continue;
    p = v;
    found = true;
  }
  if (!found) return 0;
  const bool nearZero = (m_nFlags & kIncludeZero) && std::fabs(c) < 0.001f;
  if (p <= 0 && (c > 0 || nearZero) && !(m_nFlags & kNegative)) {
    *out = c;
    return 1;
  }
  if (p >= 0 && (c < 0 || nearZero) && !(m_nFlags & kPositive)) {
    *out = c;
    return 1;
  }
  return 0;
}

// --- Regression -------------------------------------------------------------

int CalcPackLineOp::RegressionResult(float* out) {
  const int n = GetNumEnvVal();
  if (n == 1) {
    m_nPeriod = Bars(ParInt(m_fPar[1]));
    m_Regr.SetMaxOrder(std::max(1, ParInt(m_fPar[0])));
  }
  const int p = m_nPeriod;
  if (p < 1 || static_cast<long long>(n) < 2LL * p) return 0;
  // m_Regr holds the fit of the window over the bar index, as programs read
  // it. The result comes from the same fit over positions counted from the
  // window's first bar (the same polynomial, shifted), so that long series
  // lose no precision in x.
  const int first = n - 2 * p;
  auto fit = [this, first, p](CalcPackRegr& r, int origin) {
    r.Reset();
    for (int i = first; i < first + p; ++i) {
      const float v = GetEnvValDirect(i);
      if (!IsCalcNoValue(v)) r.AddXY(static_cast<float>(i - origin), v);
    }
    return r.Recalc() == 0;
  };
  fit(m_Regr, 0);
  CalcPackRegr shifted;
  shifted.SetMaxOrder(m_Regr.GetMaxOrder());
  shifted.SetOffset(m_Regr.m_fOffset);
  if (!fit(shifted, first)) return 0;
  return shifted.CalcPoint(static_cast<float>(p), out);
}

// --- Linked results ---------------------------------------------------------

// The `wanted`-th pivot of the link's sides (0: the newest), counted from the
// newest point back, a point that is both a low and a high counting once for
// each side asked for; with Fixed, confirmed points are passed over.
//
// The link remembers how many such pivots the points it has seen hold, so
// that each call counts only the points added since: a pivot that is never
// found costs one look per new point, not one per point. What it counted
// stays right as long as the points it saw keep their place and flags, which
// the source's own methods change only through ReleaseEnvPt, DeleteGone
// (when it removes points) and SetPivot, each counted in m_nPtChanges; the
// envelope search sets flags and moves only the points it adds in the same
// call. A change of m_nPtChanges, of the link's sides, or of the newest
// point seen (no longer at its place, or with other flags) makes the link
// count anew, as does assigning m_pLink. A program that changes the flags of
// older points, or the list itself, in place leaves the count as it was
// until then.
int CalcPackLineOp::LastPivotResult(const CalcPackLineOp& source, float* out) {
  const std::uint32_t sides = m_nFlags & (kLow | kHigh | kFixed);
  auto matches = [sides](const CalcPackIdxPt& q) {
    if ((sides & kFixed) && (q.m_nPtFlg & CalcPackIdxPt::kFix)) return 0;
    return ((sides & kLow) && (q.m_nPtFlg & CalcPackIdxPt::kPivMin) ? 1 : 0) +
           ((sides & kHigh) && (q.m_nPtFlg & CalcPackIdxPt::kPivMax) ? 1 : 0);
  };
  const int count = source.GetNumEnvPt();
  PivotCount& counted = m_LastPivotCount;
  const CalcPackIdxPt* newest = counted.points > 0 ? source.GetEnvPt(counted.points - 1) : nullptr;
  const bool holds = counted.changes == source.m_nPtChanges && counted.sides == sides && counted.points <= count &&
                     newest == counted.newest && (!newest || newest->m_nPtFlg == counted.newestFlags);
  if (!holds) counted = PivotCount{source.m_nPtChanges, sides};
  const long long wanted = ParInt(m_fPar[0]);
  long long seen = 0;
  const CalcPackIdxPt* found = nullptr;
  // Look at point `i`: the pivot wanted when it holds the wanted count.
  auto look = [&](int i) {
    const CalcPackIdxPt* q = source.GetEnvPt(i);
    const int m = matches(*q);
    if (!found && wanted >= seen && wanted < seen + m) found = q;
    seen += m;
  };
  const int before = counted.points;
  // Counting afresh stops at the pivot, as a walk from the newest point
  // does: a source whose points change at every bar then costs the walk to
  // the pivot, and only a count that went through every point is kept.
  int at = count - 1;
  for (; at >= before && !(found && before == 0); --at) look(at);
  if (at >= before) {
    counted = PivotCount{source.m_nPtChanges, sides};
  } else {
    counted.matches += seen;
    counted.points = count;
    counted.newest = count > 0 ? source.GetEnvPt(count - 1) : nullptr;
    counted.newestFlags = counted.newest ? counted.newest->m_nPtFlg : 0;
  }
  // Among the points counted before only when they hold the wanted count.
  if (!found && wanted >= seen && wanted < counted.matches)
    for (int i = before - 1; i >= 0 && !found; --i) look(i);
  if (!found) return 0;
  *out = (m_nFlags & kIndex) ? static_cast<float>(found->m_nPtIdx) : found->m_fPtVal;
  return 1;
}

int CalcPackLineOp::CalcResultLink(float* out) {
  float unused = 0;
  if (!out) out = &unused;
  const CalcPackLineOp* source = m_pLink;
  if (!source) return 0;
  if (m_nFlags & (kPivot | kLastPivot)) {
    ++m_nLinkCalls;
    const int count = source->GetNumEnvPt();
    // Fewer points than seen: the source started over; its new points count.
    if (count < m_nLinkSeen) m_nLinkSeen = count;
    if (count > m_nLinkSeen && count > 0) {
      m_nLinkSeen = count;
      const CalcPackIdxPt* last = source->GetLastEnvPt();
      if ((m_nFlags & kPivot) && (((m_nFlags & kLow) && (last->m_nPtFlg & CalcPackIdxPt::kPivMin)) ||
                                  ((m_nFlags & kHigh) && (last->m_nPtFlg & CalcPackIdxPt::kPivMax)))) {
        *out = last->m_fPtVal;
        return 1;
      }
    }
    return (m_nFlags & kLastPivot) ? LastPivotResult(*source, out) : 0;
  }
  if (!(m_nFlags & kAccu)) return 0;
  const float* s = source->m_fState;
  if (s[kStDirection] == 0) return 0;
  const bool last = (m_nFlags & kLast) != 0;
  if (m_nFlags & kAvg) {
    const float count = last ? s[kStPrevCount] : s[kStCount];
    if (count < 1) return 0;
    *out = static_cast<float>(static_cast<double>(last ? s[kStPrevSum] : s[kStSum]) / count);
    return 1;
  }
  const double run = last ? static_cast<double>(s[kStDirection]) * s[kStPrevCount] * -1.0
                          : static_cast<double>(s[kStDirection]) * s[kStCount];
  if (m_nFlags & kCnt) {
    *out = static_cast<float>(run);
    return 1;
  }
  if (m_nFlags & kAge) {
    *out = static_cast<float>(run * std::max(1.0f, m_fPar[0]));
    return 1;
  }
  if (m_nFlags & kDiff) {
    const float subtracted = last ? s[kStPrevPrevStart] : s[kStPrevStart];
    if (subtracted == 0) return 0;
    *out = static_cast<float>(static_cast<double>(last ? s[kStPrevStart] : s[kStStart]) - subtracted);
    return 1;
  }
  if (m_nFlags & kTrigger) {
    if (s[kStTrigger] == 0) return 0;
    *out = s[kStTrigger];
    return 1;
  }
  *out = last ? s[kStPrevSum] : s[kStSum];
  return 1;
}

}  // namespace karvel
