#include "karvel/calc/CalcExtremeTrack.h"

#include <cmath>

namespace karvel {

bool CalcExtremeTrack::Start(const float* vals, std::uint32_t cnt, std::uint32_t oldest, std::uint32_t wrap) {
  m_bOn = false;
  if (wrap == 0) return false;
  if (m_arrSlot.size() < wrap) m_arrSlot.resize(wrap);
  m_nCap = wrap;
  m_nHead = m_nSize = 0;
  for (std::uint32_t i = 0, slot = oldest; i < cnt; ++i, slot = slot + 1 >= cnt ? 0 : slot + 1) {
    if (std::isnan(vals[slot])) return false;
    Push(vals, vals[slot], slot);
  }
  m_bOn = true;
  return true;
}

void CalcExtremeTrack::Push(const float* vals, float v, std::uint32_t slot) {
  // Values no better than the new one can never be the extreme again.
  while (m_nSize && Better(v, vals[Back()])) --m_nSize;
  m_arrSlot[At(m_nSize)] = slot;
  ++m_nSize;
}

void CalcExtremeTrack::Follow(const float* vals, float v, std::uint32_t slot, bool replaced) {
  if (std::isnan(v)) return Stop();
  // The oldest value left the ring; if it was kept, it is at the head.
  if (replaced && m_nSize && m_arrSlot[m_nHead] == slot) {
    m_nHead = At(1);
    --m_nSize;
  }
  Push(vals, v, slot);
}

}  // namespace karvel
