// A date-time value set member by member, without going through the setters
// under test.
#pragma once

#include <cstdint>

#include "karvel/datetime/CNVXDateTime.h"

namespace karvel::test {

inline CNVXDateTime DT(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  CNVXDateTime v;
  v.m_nYear = static_cast<std::uint8_t>(y - 1900);
  v.m_nMonth = static_cast<std::uint8_t>(mo);
  v.m_nDay = static_cast<std::uint8_t>(d);
  v.SetTime(static_cast<unsigned char>(h), static_cast<unsigned char>(mi), static_cast<unsigned char>(s));
  return v;
}

}  // namespace karvel::test
