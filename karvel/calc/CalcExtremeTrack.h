// CalcExtremeTrack: the smallest (or the largest) value of a calculation
// pack's ring, kept up to date at every append in constant time (with one
// pass over the ring per lap: O(1) per append on average).
//
// It follows the laps of the write position over slots 0 .. wrap-1. When a
// lap ends it takes, for every slot j, the extreme of slots j .. wrap-1 (a
// pass from the last slot down, so O(1) per append over the lap); during the
// next lap it keeps the extreme of the slots written so far. After slot s was
// written, the values held are those of slots 0 .. s of this lap and those
// of slots s+1 .. wrap-1 of the last one, so the extreme is one of two
// values, with no branch on the data to mispredict. At every step the older
// of equal extremes wins, so the result is, bit for bit, that of a scan from
// the oldest value that takes a value only when it is strictly better. A NaN
// makes the order of such a scan matter in a way the laps cannot follow: the
// track stops, and the pack scans until the track can be started again
// without one. Comparisons and copies only: nothing here rounds.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "karvel/Export.h"

namespace karvel {

class KARVEL_API CalcExtremeTrack {
 public:
  explicit CalcExtremeTrack(bool lowest) : m_bLowest(lowest) {}

  bool IsOn() const { return m_bOn; }
  void Stop() { m_bOn = false; }
  // Starts over the `cnt` values of `vals` held in a ring of `wrap` slots,
  // the oldest in slot `oldest` (0 when the ring is not full). False (and
  // off) when one of them is NaN.
  bool Start(const float* vals, std::uint32_t cnt, std::uint32_t oldest, std::uint32_t wrap);
  // After `v` was written into slot `slot`; `replaced` when that slot held the
  // oldest value (the ring was full).
  void Append(const float* vals, float v, std::uint32_t slot, bool replaced) {
    if (!m_bOn) return;
    // A slot out of turn (never from the pack's append step) or a NaN: off.
    if (slot != m_nNext || replaced != m_bOlder || std::isnan(v)) return Stop();
    m_fLap = Pick(m_fLap, v);
    if (++m_nNext == m_nWrap) EndLap(vals);
  }
  // The extreme (while on, with at least one value held).
  float Value() const { return m_bOlder ? Pick(m_arrTail[m_nNext], m_fLap) : m_fLap; }

 private:
  // Of an older and a newer value, the newer only when strictly better: the
  // processor's own minimum and maximum (no branch on the data).
  static float Lower(float older, float newer) { return newer < older ? newer : older; }
  static float Higher(float older, float newer) { return newer > older ? newer : older; }
  float Pick(float older, float newer) const { return m_bLowest ? Lower(older, newer) : Higher(older, newer); }
  // No value yet: what every value but NaN (kept out) replaces or equals.
  float Empty() const { return m_bLowest ? INFINITY : -INFINITY; }
  // The lap's last slot was written: the extremes of the slots from each
  // slot to the last, and a new lap.
  void EndLap(const float* vals);
  // m_arrTail[j] for the slots j from `from` to the last.
  void Tails(const float* vals, std::uint32_t from);

  std::vector<float> m_arrTail;  // after a lap: extreme of slots j .. wrap-1
  float m_fLap = 0;              // extreme of this lap's slots so far (Empty())
  std::uint32_t m_nNext = 0;     // the slot the next value goes to
  std::uint32_t m_nWrap = 0;
  bool m_bOlder = false;  // the slots from m_nNext on hold the last lap's values
  bool m_bLowest;
  bool m_bOn = false;
};

}  // namespace karvel
