#include "karvel/calc/CalcExtremeTrack.h"

#include <cmath>

namespace karvel {

bool CalcExtremeTrack::Start(const float* vals, std::uint32_t cnt, std::uint32_t oldest, std::uint32_t wrap) {
  m_bOn = false;
  if (wrap == 0 || cnt == 0) return false;
  for (std::uint32_t j = 0; j < cnt; ++j)
    if (std::isnan(vals[j])) return false;
  m_nWrap = wrap;
  m_arrTail.resize(wrap);
  m_bOlder = cnt >= wrap;
  // Not full: slots 0 .. cnt-1 are this lap's. Full: those below the oldest
  // are, the others the last lap's.
  const std::uint32_t lap = m_bOlder ? oldest : cnt;
  m_fLap = Empty();
  for (std::uint32_t j = 0; j < lap; ++j) m_fLap = Pick(m_fLap, vals[j]);
  m_nNext = lap;
  if (m_bOlder) Tails(vals, lap);
  if (m_nNext == m_nWrap) EndLap(vals);
  m_bOn = true;
  return true;
}

void CalcExtremeTrack::Tails(const float* vals, std::uint32_t from) {
  // From the last slot down, each slot older than those after it.
  auto pass = [&](auto pick) {
    float best = vals[m_nWrap - 1];
    for (std::uint32_t j = m_nWrap; j-- > from;) m_arrTail[j] = best = pick(vals[j], best);
  };
  if (m_bLowest)
    pass(Lower);
  else
    pass(Higher);
}

void CalcExtremeTrack::EndLap(const float* vals) {
  Tails(vals, 0);
  m_fLap = Empty();
  m_nNext = 0;
  m_bOlder = true;
}

}  // namespace karvel
