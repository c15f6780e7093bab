// The day numbers a date-time value can hold (core/Calendar.h counts them).
// Internal: included by datetime/*.cpp only, never installed.
#pragma once

#include <cstdint>

#include "karvel/core/Calendar.h"

namespace karvel::detail {

// The range a value can hold, as day numbers.
inline constexpr std::int32_t kFirstDay = static_cast<std::int32_t>(calendar::DaysFromCivil(1900, 1, 1));
inline constexpr std::int32_t kLastDay = static_cast<std::int32_t>(calendar::DaysFromCivil(2155, 12, 31));
// Julian day number of 1970-01-01.
inline constexpr std::int32_t kJulian1970 = 2440588;

// Compares the six members year..second up to `level` (1..5, else 6).
inline int CompareMembers(const std::uint8_t (&a)[6], const std::uint8_t (&b)[6], int level) {
  const int n = (level >= 1 && level <= 5) ? level : 6;
  for (int i = 0; i < n; ++i) {
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  }
  return 0;
}

}  // namespace karvel::detail
