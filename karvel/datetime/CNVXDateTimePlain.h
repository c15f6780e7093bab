// CNVXDateTimePlain: the bare six-byte date-time record.
//
// Records that need a date without its operations embed this one. Its six
// bytes are laid out exactly like CNVXDateTime's, so either can be copied
// into the other (CNVXDateTime converts to and from it by value).
#pragma once

#include <cstdint>

#include "karvel/Export.h"

namespace karvel {

class KARVEL_API CNVXDateTimePlain {
 public:
  CNVXDateTimePlain() = default;

  // Member by member in the order year, month, day, hour, minute, second,
  // each as an unsigned byte; the first that differs decides: -1 when this
  // value's member is smaller, 1 when larger, 0 when all up to `level` are
  // equal. `level`: 1 year, 2 month, 3 day, 4 hour, 5 minute, other all six.
  // A null `other` gives 99.
  int Compare(const CNVXDateTimePlain* other, int level) const;

  std::uint8_t m_nYear = 0;  // year - 1900
  std::uint8_t m_nMonth = 0;
  std::uint8_t m_nDay = 0;
  std::uint8_t m_nHour = 0;
  std::uint8_t m_nMin = 0;
  std::uint8_t m_nSec = 0;
};

static_assert(sizeof(CNVXDateTimePlain) == 6, "a plain date-time is six bytes");

}  // namespace karvel
