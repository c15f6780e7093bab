// The envelope and triangle search of line and cross operations.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "karvel/base/Log.h"
#include "karvel/calc/CalcNoValue.h"
#include "karvel/calc/CalcPackLineOp.h"

namespace karvel {

namespace {

// Whether two floats are the same bits (0 and -0 differ).
bool SameBits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

// |a - b| in percent of b; false when b is 0 (no share of nothing).
bool PercentOff(double a, double b, double* out) {
  if (b == 0) return false;
  *out = std::fabs((a - b) * 100.0 / b);
  return true;
}

}  // namespace

int CalcPackLineOp::CheckRange(const char* prefix, int iMin, int iMax) const {
  const int n = GetNumEnvVal();
  int code = 0;
  CString message;
  if (n < 1) {
    code = -2;
    message = "No Data";
  } else if (iMin < 0) {
    code = -3;
    message.Format("iIdxMin invalid: %d", iMin);
  } else if (iMin >= n) {
    code = -4;
    message.Format("iIdxMin invalid: %d (Max %d)", iMin, n);
  } else if (iMax < 0) {
    code = -5;
    message.Format("iIdxMax invalid: %d", iMax);
  } else if (iMax >= n) {
    code = -6;
    message.Format("iIdxMax invalid: %d (Max %d)", iMax, n);
  } else if (iMax < iMin) {
    code = -7;
    message.Format("Invalid Range Min=%d, Max=%d", iMin, iMax);
  }
  if (code) LogTrace("CalcPack", 0, "%s%s", prefix, static_cast<const char*>(message));
  return code;
}

int CalcPackLineOp::CheckCrossOver(int iMin, int iMax, float start, float slope) {
  return CheckCrossOverFrom(0, iMin, iMax, start, slope);
}

int CalcPackLineOp::CheckCrossOverFrom(int from, int iMin, int iMax, float start, float slope) const {
  if (const int code = CheckRange("CheckCrosOver: ", iMin, iMax)) return code;
  // Points in index order (as the envelope search keeps them) are walked
  // along with the bars; other lists are looked up bar by bar.
  const int count = GetNumEnvPt();
  bool ordered = true;
  for (int j = from + 1; j < count && ordered; ++j) ordered = GetEnvPt(j - 1)->m_nPtIdx <= GetEnvPt(j)->m_nPtIdx;
  int segment = from;
  for (int i = iMin; i <= iMax; ++i) {
    float line = 0;
    if (ordered) {
      while (segment + 1 < count && GetEnvPt(segment + 1)->m_nPtIdx <= i) ++segment;
      // The first point whose segment holds bar i: among points at the same
      // bar the first one's segment is empty, so the last of them leads.
      if (!GetEnvValFrom(segment, i, &line)) continue;
    } else if (!GetEnvVal(i, &line)) {
      continue;
    }
    const double straight = static_cast<double>(start) + static_cast<double>(slope) * (i - iMin);
    if (LowerSide() ? line < straight : line > straight) return i;
  }
  return -99;
}

int CalcPackLineOp::AdjustCrossOver(CalcPackIdxPt* p) {
  if (!p) {
    CrossOverPass(1);
    return 0;
  }
  const int k = FindEnvPtIdx(p);
  AdjustCrossOverAt(k < 0 ? GetNumEnvPt() - 1 : k, p);
  return 0;
}

int CalcPackLineOp::CrossOverPass(int from) {
  // Each point is at its own position: no search for it.
  int first = GetNumEnvPt();
  for (int j = std::max(1, from); j < GetNumEnvPt(); ++j)
    if (!GetEnvPt(j)->IsGone()) first = std::min(first, AdjustCrossOverAt(j, GetEnvPt(j)));
  return first;
}

int CalcPackLineOp::AdjustCrossOverAt(int k, const CalcPackIdxPt* p) {
  int first = GetNumEnvPt();
  for (int j = k - 1; j >= 1; --j) {
    CalcPackIdxPt* q = GetEnvPt(j);
    if ((q->m_nPtFlg & CalcPackIdxPt::kFix) || q->IsGone()) break;
    float line = 0;
    GetExtendedLine(GetEnvPt(j - 1), p, q->m_nPtIdx, &line);
    if (LowerSide() ? line < q->m_fPtVal : line > q->m_fPtVal) {
      q->SetGone();
      first = j;
    }
  }
  return first;
}

// The envelope search's walk over the bars: its start, the points it is
// building and the slope it compares against, as the bar `done` left them.
struct CalcPackLineOp::EnvelopeWalk {
  int iMin = 0;
  int origin = 0;
  int done = 0;
  float w = 0;
  CalcPackIdxPt* s = nullptr;
  CalcPackIdxPt* e = nullptr;
  bool first = true;
  double prevSlope = 0;
  // A breakout at bar `done` made the end vertex `s`: the next bar adds a
  // new one.
  bool open = false;
};

// What the triangle search keeps between its envelope searches. The
// envelope's points stay in index order there, and each search changes the
// list only from the envelope's start (and where its cross-over pass takes
// points away), so that a search looks at the points it changes and not at
// all of them. While the envelope's start stays, a search goes on with the
// walk of the one before: the end step (the end vertex's value, the
// cross-over pass and the points it took away) is undone first.
struct CalcPackLineOp::EnvelopeState {
  // The cross-over pass over the points below `clean` takes none away.
  int clean = 0;
  // widest[j]: the first strictly widest segment of the segments 0 to j (-1
  // when none has a positive length); held for the segments below `kept`.
  std::vector<int> widest;
  int kept = 0;
  // The walk of the last search and whether the next one may go on with it.
  EnvelopeWalk walk;
  bool resumable = false;
  // The end step of the last search: the end vertex's value before it, and
  // the points the pass took away, each with its position before.
  float endValue = 0;
  std::vector<std::pair<int, std::unique_ptr<CalcPackIdxPt>>> taken;

  // The last triangle line drawn: its bars and the segment it extends.
  struct Drawn {
    int from = -1;
    int to = -1;
    bool aligned = false;
    CalcPackIdxPt a;
    CalcPackIdxPt b;

    // Whether `next` is this line drawn over one more bar.
    bool Continues(const Drawn& next) const {
      return aligned && next.from == from && next.to == to + 1 && Same(next.a, a) && Same(next.b, b);
    }
    static bool Same(const CalcPackIdxPt& p, const CalcPackIdxPt& q) {
      return p.m_nPtIdx == q.m_nPtIdx && SameBits(p.m_fPtVal, q.m_fPtVal);
    }
  };
  Drawn drawn;

  // The points from position `p` on have changed.
  void Changed(int p) {
    clean = std::min(clean, p);
    kept = std::min(kept, std::max(0, p - 1));
  }

  // Whether a search of bars `iMin` to `iMax` starting at the value `w`
  // goes on with the last one's walk.
  bool Resumes(int iMin, int iMax, float w) const {
    return resumable && walk.iMin == iMin && walk.done < iMax && SameBits(w, walk.w);
  }

  // Moves the points flagged Gone from position `from` on out of `list`
  // into `taken`, keeping the order of the rest.
  void Take(SPtrArray& list, int from) {
    taken.clear();
    int to = from;
    for (int j = from; j < list.GetSize(); ++j) {
      auto* point = static_cast<CalcPackIdxPt*>(list.GetAt(j));
      if (point->IsGone())
        taken.emplace_back(j, point);
      else
        list.SetAt(to++, point);
    }
    list.RemoveAt(to, list.GetSize() - to);
  }

  // Puts the points of `taken` back at their positions, no longer Gone;
  // false when the list cannot hold them (those left are freed).
  bool PutBack(SPtrArray& list) {
    if (taken.empty()) return true;
    const int from = taken.front().first;
    std::vector<void*> rest(list.GetData() + from, list.GetData() + list.GetSize());
    list.RemoveAt(from, list.GetSize() - from);
    bool stored = true;
    auto put = [&list, &stored](CalcPackIdxPt* point) {
      if (stored) stored = list.Add(point) >= 0;
      if (!stored) delete point;
    };
    auto next = rest.begin();
    for (auto& [position, point] : taken) {
      while (list.GetSize() < position && next != rest.end()) put(static_cast<CalcPackIdxPt*>(*next++));
      point->m_nPtFlg = static_cast<std::uint16_t>(point->m_nPtFlg & ~CalcPackIdxPt::kGone);
      put(point.release());
    }
    while (next != rest.end()) put(static_cast<CalcPackIdxPt*>(*next++));
    taken.clear();
    return stored;
  }
};

int CalcPackLineOp::LastUpTo(int i) const {
  int j = GetNumEnvPt() - 1;
  while (j > 0 && GetEnvPt(j)->m_nPtIdx > i) --j;
  return std::max(0, j);
}

bool CalcPackLineOp::EnvPtInOrder() const {
  for (int j = 1; j < GetNumEnvPt(); ++j)
    if (GetEnvPt(j - 1)->m_nPtIdx > GetEnvPt(j)->m_nPtIdx) return false;
  return true;
}

int CalcPackLineOp::EnvValIn(bool ordered, int i, float* out) const {
  // In an ordered list no segment before the last point at or before bar i
  // holds it.
  return ordered ? GetEnvValFrom(LastUpTo(i), i, out) : GetEnvVal(i, out);
}

int CalcPackLineOp::FindEnvelope(int iMin, int iMax) { return FindEnvelopeIn(nullptr, iMin, iMax); }

int CalcPackLineOp::FindEnvelopeIn(EnvelopeState* state, int iMin, int iMax) {
  if (const int code = CheckRange("FindEnvelope: ", iMin, iMax)) return code;
  float w = 0;
  // A list in index order stays so: the points before iMin are kept in
  // their order, and the new ones follow from iMin on in index order.
  const bool ordered = state != nullptr || EnvPtInOrder();
  if (!EnvValIn(ordered, iMin, &w)) w = GetEnvValDirect(iMin);
  EnvelopeWalk fresh;
  EnvelopeWalk& walk = state ? state->walk : fresh;
  if (state && state->Resumes(iMin, iMax, w)) {
    // The list as the last search's walk left it: the points before the
    // end step are the same, the walk goes on from its last bar.
    state->Changed(GetNumEnvPt() - 1);
    if (!state->taken.empty()) state->Changed(state->taken.front().first);
    walk.e->m_fPtVal = state->endValue;
    state->resumable = false;
    if (!state->PutBack(m_arrEnvPt)) return -8;
  } else {
    if (state) {
      state->resumable = false;
      state->taken.clear();
    }
    if (const int code = StartEnvelope(state, ordered, iMin, w, walk)) return code;
    if (iMax == iMin) {
      // No end step: the walk goes on from the points as they are.
      if (state) {
        state->endValue = walk.e->m_fPtVal;
        state->resumable = true;
      }
      return 0;
    }
  }
  if (const int code = WalkEnvelope(state, ordered, iMax, walk)) return code;
  // The end vertex, moved along to iMax, takes the value there, as a turn
  // vertex takes the value at its bar: with the value of the bar it was made
  // at it could lie on the wrong side of the values.
  CalcPackIdxPt* e = walk.e;
  if (state) state->endValue = e->m_fPtVal;
  e->m_fPtVal = GetEnvValDirect(e->m_nPtIdx);
  const int gone = CrossOverPass(state ? state->clean : 1);
  if (!state) {
    DeleteGoneFrom(gone);
    return 0;
  }
  state->Take(m_arrEnvPt, gone);
  state->Changed(gone);
  state->clean = gone;
  // A pass that took points before the envelope's start changed what the
  // walk saw.
  state->resumable = state->taken.empty() || state->taken.front().first > walk.origin;
  return 0;
}

int CalcPackLineOp::StartEnvelope(EnvelopeState* state, bool ordered, int iMin, float w, EnvelopeWalk& walk) {
  // What lies from iMin on is built anew (in an ordered list: the points at
  // the end).
  int kept = GetNumEnvPt();
  if (ordered) {
    while (kept > 0 && GetEnvPt(kept - 1)->m_nPtIdx >= iMin) GetEnvPt(--kept)->SetGone();
    if (state) state->Changed(kept);
  } else {
    kept = 0;
    for (int j = 0; j < GetNumEnvPt(); ++j)
      if (GetEnvPt(j)->m_nPtIdx >= iMin) GetEnvPt(j)->SetGone();
  }
  // (Points flagged Gone before the search go too; with a state there are
  // none.)
  DeleteGoneFrom(state ? kept : 0);
  // The first point of the envelope is fixed: the walks of the cross-over
  // checks within the envelope end there, and so do the points they take away.
  walk = EnvelopeWalk{};
  walk.iMin = iMin;
  walk.done = iMin;
  walk.w = w;
  walk.origin = GetNumEnvPt();
  walk.s = AddEnvPt(iMin, w);
  if (!walk.s) return -8;
  walk.s->m_nPtFlg |= CalcPackIdxPt::kFix;
  walk.e = AddEnvPt(iMin, w);
  return walk.e ? 0 : -8;
}

int CalcPackLineOp::WalkEnvelope(EnvelopeState* state, bool ordered, int iMax, EnvelopeWalk& walk) {
  CalcPackIdxPt*& s = walk.s;
  CalcPackIdxPt*& e = walk.e;
  if (walk.open) {
    e = AddEnvPt(walk.done, GetEnvValDirect(walk.done));
    if (!e) return -8;
    walk.open = false;
  }
  for (int i = walk.done + 1; i <= iMax; ++i) {
    walk.done = i;
    e->m_nPtIdx = i;
    bool breakout = false;
    float x = 0;
    float before = 0;
    double q = 0;
    double q2 = 0;
    if (m_fEnvPct > 0 && GetExtendedLine(i, &x, nullptr) && PercentOff(e->m_fPtVal, x, &q) && q >= m_fEnvPct &&
        EnvValIn(ordered, i - 1, &before) && PercentOff(e->m_fPtVal, before, &q2) && q2 >= m_fEnvPct)
      breakout = true;
    const double slope = (static_cast<double>(GetEnvValDirect(i)) - s->m_fPtVal) / std::max(1, i - s->m_nPtIdx);
    int turn = -1;
    if (breakout || (!walk.first && (LowerSide() ? slope > walk.prevSlope : slope < walk.prevSlope))) turn = i - 1;
    walk.first = false;
    if (turn < 0) {
      walk.prevSlope = slope;
      const int r = CheckCrossOverFrom(ordered ? std::max(0, FindEnvPtIdx(s)) : 0, s->m_nPtIdx, i, s->m_fPtVal,
                                       static_cast<float>(slope));
      if (r == -99) continue;
      if (r < 0) {
        LogTrace("CalcPack", 0, "FindEnvelope: CheckCrossOver Error%d ir Idx=%d", r, i);
        return -6;
      }
      turn = r;
    }
    // The vertex of the turn: the value at its bar (on the extended line
    // for a breakout).
    e->m_nPtIdx = turn;
    e->m_fPtVal = GetEnvValDirect(turn);
    float extended = 0;
    if (breakout && GetExtendedLine(turn, &extended, nullptr)) e->m_fPtVal = extended;
    s = e;
    // The new vertex is the last point: the points its check takes away
    // lie after the envelope's fixed start.
    const int gone = AdjustCrossOverAt(GetNumEnvPt() - 1, s);
    DeleteGoneFrom(gone);
    if (state) state->Changed(gone);
    e = AddEnvPt(i, GetEnvValDirect(i));
    if (!e) return -8;
    if (breakout) {
      s->m_nPtFlg |= CalcPackIdxPt::kFix;
      e->m_nPtFlg |= CalcPackIdxPt::kFix;
      s = e;
      if (i < iMax) {
        e = AddEnvPt(i, GetEnvValDirect(i));
        if (!e) return -8;
      } else {
        walk.open = true;
      }
      walk.first = true;
    }
    walk.prevSlope = i == s->m_nPtIdx ? 0 : (static_cast<double>(GetEnvValDirect(i)) - s->m_fPtVal) / (i - s->m_nPtIdx);
  }
  return 0;
}

int CalcPackLineOp::AddTriPt(int i, float v) {
  if (i >= 0 && i < m_arrTri.GetSize()) {
    void* slot = nullptr;
    std::memcpy(&slot, &v, sizeof v);
    m_arrTri.SetAt(i, slot);
    return i;
  }
  return AddFloat(m_arrTri, v) - 1;
}

int CalcPackLineOp::GetTriVal(int i, float* out) const {
  if (i < 0 || i >= m_arrTri.GetSize()) return 0;
  const float v = FloatAt(m_arrTri, i);
  if (out) *out = v;
  return v == kCalcNoValue ? 0 : 1;
}

int CalcPackLineOp::SetTriangleLine(int from, int to, float* out) { return SetTriangleLineIn(nullptr, from, to, out); }

int CalcPackLineOp::WidestSegment(EnvelopeState* state) const {
  const int segments = GetNumEnvPt() - 1;
  auto span = [this](int j) { return j < 0 ? 0 : GetEnvPt(j + 1)->m_nPtIdx - GetEnvPt(j)->m_nPtIdx; };
  if (!state) {
    int best = -1;
    for (int j = 0; j < segments; ++j)
      if (span(j) > span(best)) best = j;
    return best;
  }
  state->widest.resize(static_cast<std::size_t>(segments));
  for (int j = state->kept; j < segments; ++j) {
    const int before = j > 0 ? state->widest[static_cast<std::size_t>(j - 1)] : -1;
    state->widest[static_cast<std::size_t>(j)] = span(j) > span(before) ? j : before;
  }
  state->kept = segments;
  return state->widest[static_cast<std::size_t>(segments - 1)];
}

int CalcPackLineOp::SetTriangleLineIn(EnvelopeState* state, int from, int to, float* out) {
  if (GetNumEnvPt() < 2) return 1;
  const int best = WidestSegment(state);
  if (best < 0) return -2;
  const CalcPackIdxPt& a = *GetEnvPt(best);
  const CalcPackIdxPt& b = *GetEnvPt(best + 1);
  const double slope = (static_cast<double>(b.m_fPtVal) - a.m_fPtVal) / (b.m_nPtIdx - a.m_nPtIdx);
  // The triangle search draws the line over one more bar at each of its
  // bars: the bars drawn by the last call hold this line's values already
  // when its segment is the same and each value went to its bar's element
  // (a line starting past the end is appended from the end).
  int k = from;
  if (state) {
    const EnvelopeState::Drawn line{from, to, from <= m_arrTri.GetSize(), a, b};
    if (line.aligned && state->drawn.Continues(line)) k = to;
    state->drawn = line;
  }
  for (; k <= to; ++k) {
    const float v = static_cast<float>(b.m_fPtVal + slope * (k - b.m_nPtIdx));
    AddTriPt(k, v);
    if (out) *out = v;
  }
  return 0;
}

int CalcPackLineOp::FindTriangles(int start, int end) {
  // The search's trace lines, written while m_nVerbose is 1 or more.
  auto trace = [this](const char* format, auto... args) {
    if (m_nVerbose > 0) LogTrace("Triangle", 0, format, args...);
  };
  if (GetNumEnvVal() < 1) {
    LogTrace("CalcPack", 0, "FindEnvelope: No Data");
    return -2;
  }
  // The quick envelope searches need the points in index order, none
  // flagged Gone.
  EnvelopeState kept;
  EnvelopeState* state = &kept;
  for (int j = 0; j < GetNumEnvPt() && state; ++j)
    if (GetEnvPt(j)->IsGone()) state = nullptr;
  if (!EnvPtInOrder()) state = nullptr;
  int triStart = -1;
  int envStart = 0;
  int result = 0;
  float e1 = 0;
  double angle = 0;
  double prevAngle = 0;
  float lastTri = kCalcNoValue;
  for (int i = start; i <= end; ++i) {
    const float v = GetEnvValDirect(i);
    // The trace shows the flags as a pointer value, as its line has always done.
    trace("[%4d] Flag=%p, Val=%.4f", i,
          reinterpret_cast<void*>(static_cast<std::uintptr_t>(m_nFlags)),  // NOLINT(performance-no-int-to-ptr)
          static_cast<double>(v));
    float t = kCalcNoValue;
    if (i >= 10 && GetTriVal(i, &t)) {
      const bool crossed = LowerSide() ? v < t : v > t;
      if (crossed) trace("[%4d] Crossover detected (Tri=%.4f)", i, static_cast<double>(t));
      const int len = triStart > 0 ? i - triStart : 0;
      if (len < m_nTriMin) {
        trace("[%4d] Crossover too short (%d min %d)", i, len, m_nTriMin);
      } else if (crossed) {
        trace("[%4d] Crossover found - resetting (Len=%d, Tri=%.4f)", i, len, static_cast<double>(t));
        AddTriPt(i, t);
        envStart = i;
        triStart = -1;
        continue;
      }
    }
    const int pointsBefore = GetNumEnvPt();
    result = FindEnvelopeIn(state, envStart, i);
    if (result < 0) return result;
    if (GetNumEnvPt() > pointsBefore) ShowEnvPt(-1);
    t = kCalcNoValue;
    if (i == 0) {
      e1 = GetEnvValDirect(0);
      angle = 0;
    } else {
      float e0 = kCalcNoValue;
      e1 = kCalcNoValue;
      EnvValIn(state != nullptr, i, &e0);
      EnvValIn(state != nullptr, i - 1, &e1);
      prevAngle = angle;
      // Without both line values, or from a line value of 0, the envelope's
      // change cannot be measured, and nothing converges.
      const bool measured = !IsCalcNoValue(e0) && !IsCalcNoValue(e1) && e1 != 0;
      angle = measured ? (static_cast<double>(e0) - e1) * 100.0 / e1 : 0;
      const int use = measured && (LowerSide() ? angle >= 0 : angle <= 0) ? 1 : 0;
      trace("[%4d] bUse=%d, Angle=%.4f(%.4f), Env=%.4f(%.4f)", i, use, angle, prevAngle, static_cast<double>(e0),
            static_cast<double>(e1));
      if (i >= 10 && use) {
        if (triStart < 0) {
          triStart = envStart = i - 1;
          AddTriPt(i - 1, e1);
          trace("[%4d] Start triangle at [%d] %.4f", i, i - 1, static_cast<double>(e1));
          t = e0;
        } else {
          SetTriangleLineIn(state, triStart, i + 1, &e0);
          lastTri = e0;
          continue;
        }
      } else if (triStart >= 0) {
        trace("[%4d] Erase triangle [%d to %d] %.4f", i, triStart, i, static_cast<double>(lastTri));
        for (int k = triStart; k <= i; ++k) AddTriPt(k, kCalcNoValue);
        triStart = -1;
      }
    }
    AddTriPt(i, t);
    if (t != kCalcNoValue) {
      lastTri = t;
      float x = 0;
      if (GetEnvValContinued(i + 1, &x)) AddTriPt(i + 1, x);
      trace("[%4d] Add Tripoint %.4f", i, static_cast<double>(t));
    }
  }
  return result;
}

}  // namespace karvel
