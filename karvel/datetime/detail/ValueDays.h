// Day-number views of a date-time value. Internal: included by
// datetime/*.cpp only, never installed.
#pragma once

#include <cstdint>

#include "karvel/datetime/CNVXDateTime.h"
#include "karvel/datetime/detail/DayNumber.h"

namespace karvel::detail {

inline bool HasCalendarMonth(const CNVXDateTime& v) { return v.m_nMonth >= 1 && v.m_nMonth <= 12; }

// Day number of the stored date for a month 1..12: a day beyond the month
// counts on into the next, day 0 is the day before the 1st.
inline std::int32_t DayOf(const CNVXDateTime& v) {
  return static_cast<std::int32_t>(calendar::DaysFromCivil(v.m_nYear + 1900, v.m_nMonth, v.m_nDay));
}

// Stores a date of the range.
inline void StoreCivil(CNVXDateTime& v, const calendar::CivilDate& c) {
  v.m_nYear = static_cast<std::uint8_t>(c.year - 1900);
  v.m_nMonth = static_cast<std::uint8_t>(c.month);
  v.m_nDay = static_cast<std::uint8_t>(c.day);
}

// Stores the date of day number `days` (which lies in the range).
inline void SetDay(CNVXDateTime& v, std::int32_t days) { StoreCivil(v, calendar::CivilFromDays(days)); }

// Stores YYYYMMDD (a year from 1900 on) and HHMMSS as they stand.
inline void StoreDate(CNVXDateTime& v, std::uint32_t yyyymmdd) {
  v.m_nYear = static_cast<std::uint8_t>(yyyymmdd / 10000 - 1900);
  v.m_nMonth = static_cast<std::uint8_t>(yyyymmdd % 10000 / 100);
  v.m_nDay = static_cast<std::uint8_t>(yyyymmdd % 100);
}

inline void StoreTime(CNVXDateTime& v, std::uint32_t hhmmss) {
  v.m_nHour = static_cast<std::uint8_t>(hhmmss / 10000);
  v.m_nMin = static_cast<std::uint8_t>(hhmmss % 10000 / 100);
  v.m_nSec = static_cast<std::uint8_t>(hhmmss % 100);
}

inline std::int32_t ClampDay(std::int64_t days) {
  return static_cast<std::int32_t>(days < kFirstDay ? kFirstDay : days > kLastDay ? kLastDay : days);
}

inline bool InYearRange(std::int64_t year) { return year >= 1900 && year <= 2155; }

}  // namespace karvel::detail
