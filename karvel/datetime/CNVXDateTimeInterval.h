// CNVXDateTimeInterval: a start, an end and an integer.
#pragma once

#include <cstdint>

#include "karvel/Export.h"
#include "karvel/datetime/CNVXDateTime.h"

namespace karvel {

class KARVEL_API CNVXDateTimeInterval {
 public:
  // Both dates empty, m_nValue 0. Copying copies all three members.
  CNVXDateTimeInterval() = default;

  CNVXDateTime m_dtStart;
  CNVXDateTime m_dtEnd;
  std::int32_t m_nValue = 0;
};

}  // namespace karvel
