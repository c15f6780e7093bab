// CalcExtremeTrack: the smallest (or the largest) value of a calculation
// pack's ring, kept up to date at every append in constant time on average.
//
// It holds the slots of the values that can still become the extreme: in age
// order, each strictly better than every value held after it. The oldest of
// them is the extreme; among equal extremes it is the oldest one, so the
// result is, bit for bit, that of a scan from the oldest value that takes a
// value only when it is strictly better. A NaN makes the order of such a scan
// matter in a way the queue cannot follow: the track stops, and the pack
// scans until the track can be started again without one.
#pragma once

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
  // the oldest in slot `oldest`. False (and off) when one of them is NaN.
  bool Start(const float* vals, std::uint32_t cnt, std::uint32_t oldest, std::uint32_t wrap);
  // After `v` was written into slot `slot`; `replaced` when that slot held the
  // oldest value (the ring was full).
  void Append(const float* vals, float v, std::uint32_t slot, bool replaced) {
    if (m_bOn) Follow(vals, v, slot, replaced);
  }
  // The extreme (while on, with at least one value held).
  float Value(const float* vals) const { return vals[m_arrSlot[m_nHead]]; }

 private:
  bool Better(float a, float b) const { return m_bLowest ? a < b : a > b; }
  // Position `i` of the queue in its ring.
  std::uint32_t At(std::uint32_t i) const {
    const std::uint32_t at = m_nHead + i;
    return at >= m_nCap ? at - m_nCap : at;
  }
  std::uint32_t Back() const { return m_arrSlot[At(m_nSize - 1)]; }
  void Push(const float* vals, float v, std::uint32_t slot);
  void Follow(const float* vals, float v, std::uint32_t slot, bool replaced);

  std::vector<std::uint32_t> m_arrSlot;  // a ring of m_nCap slot numbers
  std::uint32_t m_nCap = 0;
  std::uint32_t m_nHead = 0;
  std::uint32_t m_nSize = 0;
  bool m_bLowest;
  bool m_bOn = false;
};

}  // namespace karvel
