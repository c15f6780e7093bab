// CalcExactSum: the plain and the age-weighted sum of the values a
// calculation pack holds, carried along as values enter and leave the ring,
// for exactly as long as the carried sums are the very numbers a fresh
// summation would give.
//
// The rule that makes this safe: the sums are kept only while every value
// held lies in a window of binary magnitudes, |v| < 2^K and v a multiple of
// 2^L, with K - L small enough that any sum of up to the ring length of such
// values (each times an integer weight of at most the ring length) is exact
// in double precision. Exact sums do not depend on their order, so the
// carried sum, the fresh sum in slot order and the fresh weighted sum by age
// are then the same double, bit for bit. A value outside the window (or not
// finite) makes the state invalid; the pack then sums afresh and calls
// Start again, which places the window around the values held at that time.
#pragma once

#include <cstdint>

#include "karvel/Export.h"

namespace karvel {

class KARVEL_API CalcExactSum {
 public:
  // Invalid; no window (call SetLength before Start).
  CalcExactSum() = default;

  // The ring length the window must serve; forgets the sums.
  void SetLength(std::uint32_t length);
  // Forgets the sums (after any change of the ring other than an append).
  void Invalidate() {
    m_bValid = m_bWeighted = false;
    m_nDefer = 0;
  }
  // 1 while the plain sum is carried; the weighted one also when Weighted().
  bool IsValid() const { return m_bValid; }
  bool IsWeighted() const { return m_bValid && m_bWeighted; }
  double Sum() const { return m_dSum; }
  double WeightedSum() const { return m_dWSum; }

  // Places the window for values of magnitude up to `maxAbs` (finite);
  // false when no window can serve the ring length.
  bool Place(double maxAbs);
  // 1 when `v` lies in the window placed last.
  bool Fits(float v) const {
    const double d = v;
    if (!(d < m_dLimit && d > -m_dLimit)) return false;  // also NaN
    const double scaled = d * m_dScale;                  // an exact power-of-two scaling
    return (scaled + kRound) - kRound == scaled;         // integral: a multiple of 2^L
  }
  // Carries `sum` (and `wsum` when `weighted`) from now on; the caller has
  // checked that every value held Fits.
  void Start(double sum, bool weighted, double wsum);

  // After a window could not be placed: no new attempt before `appends`
  // more values arrived (by then every value held has been replaced).
  void Defer(std::uint32_t appends) {
    Invalidate();
    m_nDefer = appends;
  }
  // 1 when a new attempt to place the window is due.
  bool IsDue() const { return m_nDefer == 0; }

  // A value appended to a ring that held `cnt` - 1 values and now holds `cnt`.
  void Grow(float v, std::uint32_t cnt) {
    if (!m_bValid) return Wait();
    if (!Fits(v)) return Invalidate();
    m_dSum += v;
    m_dWSum += static_cast<double>(cnt) * v;
  }
  // A value appended to a full ring of `cnt` values, replacing `old`.
  void Replace(float old, float v, std::uint32_t cnt) {
    if (!m_bValid) return Wait();
    if (!Fits(v)) return Invalidate();
    // Every age grows by one: each held value loses one unit of weight.
    m_dWSum = m_dWSum - m_dSum + static_cast<double>(cnt) * v;
    m_dSum = m_dSum - old + v;
  }

 private:
  void Wait() {
    if (m_nDefer) --m_nDefer;
  }

  // Adding and taking away this rounds a double below 2^51 to an integer.
  static constexpr double kRound = 6755399441055744.0;  // 1.5 * 2^52

  double m_dSum = 0;
  double m_dWSum = 0;
  double m_dLimit = 0;  // 2^K
  double m_dScale = 0;  // 2^-L
  int m_nSpan = 0;      // K - L that the ring length allows
  std::uint32_t m_nDefer = 0;
  bool m_bValid = false;
  bool m_bWeighted = false;
};

}  // namespace karvel
