#include "karvel/datetime/CNVXDateTimePlain.h"

#include "karvel/datetime/detail/DayNumber.h"

namespace karvel {

int CNVXDateTimePlain::Compare(const CNVXDateTimePlain* other, int level) const {
  if (!other) return 99;
  const std::uint8_t a[6] = {m_nYear, m_nMonth, m_nDay, m_nHour, m_nMin, m_nSec};
  const std::uint8_t b[6] = {other->m_nYear, other->m_nMonth, other->m_nDay,
                             other->m_nHour, other->m_nMin,   other->m_nSec};
  return detail::CompareMembers(a, b, level);
}

}  // namespace karvel
