// CalcRunSums: the sums over the values of a calculation pack's ring (plain,
// weighted by age, and squared deviations from a shift), carried from append
// to append at a constant cost, and formed anew once per lap of the ring so
// that rounding cannot pile up over a long series.
//
// A lap is one pass of the write position over slots 0 .. wrap-1. Beside the
// carried sums a lap sum is kept: the values written since the lap began,
// added in slot order (slot j weighing j + 1). When the lap's last slot is
// written, every value held belongs to the lap and the lap sum is the very
// sum a fresh pass over the slots gives; the carried sums take its values.
// Between lap ends the carried sums move by taking the leaving value off and
// the new value on. A leaving value that is not finite, or a carried sum
// that is not (an infinity held), would leave a NaN behind: the carried sums
// are then formed afresh over the slots.
//
// Deviations are summed around a shift K, the value in slot 0 when the lap
// began (0 when not finite): Q = sum (v - K)^2 and D = sum (v - K), so that
// the sum of squared deviations around any centre c is Q + e (n e - 2 D),
// e = c - K, never taken below 0.
//
// Error, with u = 2^-53, n the ring length and M the largest magnitude among
// the last 2n values: the plain sum is within 3 n u n M of the exact sum, the
// weighted sum within 3 n u n^2 M, and Q within 4 n u n R^2, R the largest
// |v - K| among the last 2n values. Where every partial sum is exact (prices
// of a few significant digits, small counts) the sums are exact and no lap
// or order shows in the results. The same operations in the same order give
// the same bits wherever the arithmetic is IEEE double without contraction:
// every product is formed by CalcExactProduct, so that the code keeps its
// bits where it is compiled inline under the conditions of CalcExactFp.h.
#pragma once

#include <cmath>
#include <cstdint>

#include "karvel/Export.h"
#include "karvel/calc/CalcExactFp.h"

namespace karvel {

class KARVEL_API CalcRunSums {
 public:
  // What is carried: each kind costs a few operations per append.
  enum Kind : unsigned { kPlain = 1, kWeighted = 2, kDeviation = 4 };

  struct Sums {
    double sum = 0;   // sum of v
    double wsum = 0;  // sum of weight * v
    double dev = 0;   // sum of (v - K)^2
    double off = 0;   // sum of (v - K)
  };

  // Nothing carried.
  CalcRunSums() = default;

  bool Has(unsigned kinds) const { return (m_nKinds & kinds) == kinds; }
  unsigned Kinds() const { return m_nKinds; }
  void Invalidate() { m_nKinds = 0; }
  const Sums& Run() const { return m_run; }

  // Starts carrying `kinds` over a ring of `wrap` slots holding `cnt` values
  // whose next write goes to slot `pos` (pos <= cnt when the ring is not
  // full). `cur` gives the values of slots below pos, `prev` those from pos
  // on (the same array for a ring).
  void Start(const float* cur, const float* prev, std::uint32_t cnt, std::uint32_t pos, std::uint32_t wrap,
             unsigned kinds) {
    m_nKinds = kinds;
    if (pos >= wrap) pos = cnt < wrap ? cnt : wrap;
    m_dLapShift = cnt ? ShiftOf(pos ? cur[0] : prev[0]) : 0.0;
    m_lap = Sums{};
    m_dLapWeight = 0;
    for (std::uint32_t j = 0; j < pos; ++j) Add(m_lap, cur[j], m_dLapWeight += 1, m_dLapShift, kinds);
    Restart(cur, prev, cnt, pos);
  }

  // The sums of the `cnt` values held formed afresh in slot order around the
  // lap's shift (slot j weighs cnt minus its age).
  void Restart(const float* cur, const float* prev, std::uint32_t cnt, std::uint32_t pos) {
    m_dShift = m_dLapShift;
    m_run = Sums{};
    for (std::uint32_t j = 0; j < cnt; ++j) {
      const std::uint32_t age = j < pos ? pos - 1 - j : pos + cnt - 1 - j;
      Add(m_run, j < pos ? cur[j] : prev[j], static_cast<double>(cnt - age), m_dShift, m_nKinds);
    }
  }

  // After `v` was written into slot `slot` of a ring of `wrap` slots that now
  // holds `cnt` values; `replaced` when the slot held `old`, the oldest value
  // (the ring was full). `cur` / `prev` as for Start, pos = slot + 1.
  // `kinds` is Kinds(), given by the caller so that a constant folds away.
  void Append(unsigned kinds, float v, float old, bool replaced, std::uint32_t slot, std::uint32_t cnt,
              std::uint32_t wrap, const float* cur, const float* prev) {
    if (!kinds) return;
    if (slot == 0) {
      m_dLapShift = ShiftOf(v);
      m_lap = Sums{};
      m_dLapWeight = 0;
    }
    m_dLapWeight += 1;  // slot + 1, counted rather than converted
    Add(m_lap, v, m_dLapWeight, m_dLapShift, kinds);
    // Filling, or at the end of a lap, the lap sums are those of the values held.
    if (!replaced || slot + 1 == wrap) {
      m_run = m_lap;
      m_dShift = m_dLapShift;
    } else if (std::isfinite(m_run.sum - static_cast<double>(old))) {  // both finite: no sum overflows
      Replace(kinds, v, old, cnt);
    } else {
      Restart(cur, prev, cnt, slot + 1);
    }
  }

  // The sum of squared deviations of the `n` values held around `centre`.
  double DevAround(double centre, std::uint32_t n) const {
    const double e = centre - m_dShift;
    const double m2 =
        m_run.dev + CalcExactProduct(e, CalcExactProduct(static_cast<double>(n), e) - CalcExactProduct(2.0, m_run.off));
    return m2 > 0 ? m2 : 0.0;
  }

 private:
  static double ShiftOf(float v) { return std::isfinite(v) ? static_cast<double>(v) : 0.0; }

  static void Add(Sums& s, float v, double weight, double shift, unsigned kinds) {
    const double x = v;
    s.sum += x;
    if (kinds & kWeighted) s.wsum += CalcExactProduct(weight, x);
    if (kinds & kDeviation) {
      const double e = x - shift;
      s.dev += CalcExactProduct(e, e);
      s.off += e;
    }
  }
  void Replace(unsigned kinds, float v, float old, std::uint32_t cnt) {
    const double x = v;
    const double o = old;
    // Every age grows by one: each value held loses one unit of weight, the
    // leaving one its last.
    // One addition per sum on the chain from bar to bar; the change itself
    // is formed beside it.
    if (kinds & kWeighted) m_run.wsum += CalcExactProduct(static_cast<double>(cnt), x) - m_run.sum;
    m_run.sum += x - o;
    if (kinds & kDeviation) {
      const double en = x - m_dShift;
      const double eo = o - m_dShift;
      m_run.dev += CalcExactProduct(en, en) - CalcExactProduct(eo, eo);
      m_run.off += en - eo;
    }
  }

  Sums m_run;
  Sums m_lap;
  double m_dShift = 0;
  double m_dLapShift = 0;
  double m_dLapWeight = 0;  // weight of the lap's last value: its slot + 1
  unsigned m_nKinds = 0;
};

}  // namespace karvel
