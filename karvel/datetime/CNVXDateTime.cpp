// The value itself: validity, comparison, setters from numbers, the system
// and files, and the numeric getters.
#include "karvel/datetime/CNVXDateTime.h"

#include <array>
#include <cstdlib>
#include <cstring>

#include "karvel/base/FileQuery.h"
#include "karvel/base/Log.h"
#include "karvel/core/Calendar.h"
#include "karvel/datetime/detail/TextFields.h"
#include "karvel/datetime/detail/ValueDays.h"
#include "karvel/platform/Clock.h"
#include "karvel/platform/FileTimes.h"

namespace karvel {

namespace {
// Six fields of a broken-down time; false (nothing stored) for a year
// outside what the value holds.
bool StoreSysTime(CNVXDateTime& v, const platform::SysTime& t) {
  // The year is kept in one byte as an offset from 1900, so 2024 is stored as 124 and 2155 is the
  // last year. Testing it first leaves the value untouched on refusal.
  if (!detail::InYearRange(t.year)) return false;
  v.m_nYear = static_cast<std::uint8_t>(t.year - 1900);
  v.m_nMonth = static_cast<std::uint8_t>(t.month);
  v.m_nDay = static_cast<std::uint8_t>(t.day);
  v.m_nHour = static_cast<std::uint8_t>(t.hour);
  v.m_nMin = static_cast<std::uint8_t>(t.minute);
  v.m_nSec = static_cast<std::uint8_t>(t.second);
  return true;
}
}  // namespace

// One bit for each value of the year byte: 2024 is offset 124, so bit 60 of word 1. constinit has
// the table ready before any start-up code runs.
constinit const std::array<std::uint64_t, 4> CNVXDateTime::kLeapYearBits = [] {
  std::array<std::uint64_t, 4> bits{};
  for (int y = 0; y < 256; ++y) {
    if (calendar::IsLeapYear(1900 + y)) bits[y / 64] |= std::uint64_t{1} << (y % 64);
  }
  return bits;
}();

// Common years use entries 1 to 12 and leap years 257 to 268, with 1900 and 2000 as the samples.
// The other entries are 0, so any month byte can index either half.
constinit const std::array<std::uint8_t, 512> CNVXDateTime::kMonthDays = [] {
  std::array<std::uint8_t, 512> days{};
  for (int m = 1; m <= 12; ++m) {
    days[m] = static_cast<std::uint8_t>(calendar::DaysInMonth(1900, m));
    days[256 + m] = static_cast<std::uint8_t>(calendar::DaysInMonth(2000, m));
  }
  return days;
}();

CNVXDateTime::CNVXDateTime(const CNVXDateTimePlain& p)
    : m_nYear(p.m_nYear),
      m_nMonth(p.m_nMonth),
      m_nDay(p.m_nDay),
      m_nHour(p.m_nHour),
      m_nMin(p.m_nMin),
      m_nSec(p.m_nSec) {}

CNVXDateTime::operator CNVXDateTimePlain() const {
  CNVXDateTimePlain p;
  p.m_nYear = m_nYear;
  p.m_nMonth = m_nMonth;
  p.m_nDay = m_nDay;
  p.m_nHour = m_nHour;
  p.m_nMin = m_nMin;
  p.m_nSec = m_nSec;
  return p;
}

void CNVXDateTime::Reset() { *this = CNVXDateTime(); }

void CNVXDateTime::Copy(CNVXDateTime* src) {
  if (src) *this = *src;
}

int CNVXDateTime::IsEmpty() const { return (m_nYear | m_nMonth | m_nDay | m_nHour | m_nMin | m_nSec) == 0 ? 1 : 0; }

int CNVXDateTime::IsFilled() const { return IsEmpty() ? 0 : 1; }

int CNVXDateTime::IsValid() const {
  if (m_nMonth < 1 || m_nMonth > 12 || m_nDay < 1) return 0;
  // Every month has 28 days: only a later day needs the month's length.
  if (m_nDay > 28 && m_nDay > DayMonth(GetYear(), m_nMonth)) return 0;
  return (m_nHour <= 23 && m_nMin <= 59 && m_nSec <= 59) ? 1 : 0;
}

int CNVXDateTime::FixDate() {
  if (IsEmpty()) {
    m_nMonth = 1;
    m_nDay = 1;
  }
  if (m_nMonth == 0) m_nMonth = 1;
  if (m_nMonth > 12) m_nMonth = 12;
  // The month must be within 1 to 12 before its length is looked up. 31 February 2023 becomes 28
  // February.
  const int len = DayMonth(GetYear(), m_nMonth);
  if (m_nDay == 0) m_nDay = 1;
  if (m_nDay > len) m_nDay = static_cast<std::uint8_t>(len);
  if (m_nHour > 24) {
    m_nHour = 23;
    m_nMin = 59;
    m_nSec = 59;
  }
  if (m_nMin >= 60) m_nMin = 59;
  if (m_nSec >= 60) m_nSec = 59;
  return 0;
}

int CNVXDateTime::IsDate(std::uint32_t yyyymmdd) { return (yyyymmdd >= 19000101 && yyyymmdd <= 29991231) ? 1 : 0; }

int CNVXDateTime::IsTime(std::uint32_t hhmmss) { return hhmmss <= 240000 ? 1 : 0; }

int CNVXDateTime::Compare(const CNVXDateTime* other, int level) const {
  // Stands in for a null argument, which means the current local time. It is declared outside the
  // branch because other may point to it until the comparison is done.
  CNVXDateTime now;
  if (!other) {
    now.SetNow();
    other = &now;
  }
  const std::uint8_t a[6] = {m_nYear, m_nMonth, m_nDay, m_nHour, m_nMin, m_nSec};
  const std::uint8_t b[6] = {other->m_nYear, other->m_nMonth, other->m_nDay,
                             other->m_nHour, other->m_nMin,   other->m_nSec};
  return detail::CompareMembers(a, b, level);
}

// Tests day, then month, then year, and the first difference gives the code: 3, 2 or 1. Null gives
// 1, the same as a different year.
int CNVXDateTime::SameDate(CNVXDateTime* other) const {
  if (!other) return 1;
  if (m_nDay != other->m_nDay) return 3;
  if (m_nMonth != other->m_nMonth) return 2;
  if (m_nYear != other->m_nYear) return 1;
  return 0;
}

// Both ends are included. A null bound, or one with month 0, leaves that side open, so an empty
// value means no limit.
int CNVXDateTime::IsDTRange(CNVXDateTime* from, CNVXDateTime* to) const {
  if (!IsValid()) return 0;
  if (from && from->m_nMonth != 0 && Compare(from, 6) < 0) return 0;
  if (to && to->m_nMonth != 0 && Compare(to, 6) > 0) return 0;
  return 1;
}

int CNVXDateTime::IsDTRange(std::int64_t from, std::int64_t to) const {
  if (!IsValid()) return 0;
  const std::int64_t dt = GetDT();
  return (from <= dt && dt <= to) ? 1 : 0;
}

int CNVXDateTime::SetDT(std::uint32_t yyyymmdd, std::uint32_t hhmmss) {
  if (!IsTime(hhmmss)) {
    LogTrace("DateTime", 0, "Invalid Time: %d", static_cast<int>(hhmmss));
    return -2;
  }
  // The time is stored before the date is tested, so -1 leaves the new time beside the old date,
  // while -2 changes nothing.
  detail::StoreTime(*this, hhmmss);
  // IsDate accepts years up to 2999, but the year byte ends at 2155.
  if (!IsDate(yyyymmdd) || yyyymmdd / 10000 > 2155) {
    LogTrace("DateTime", 0, "Invalid Date: %d", static_cast<int>(yyyymmdd));
    return -1;
  }
  detail::StoreDate(*this, yyyymmdd);
  return 0;
}

int CNVXDateTime::SetDate(int year, int month, int day) {
  // 85 becomes 2085 here, while GetDateMDY reads it as 1985.
  if (year < 100) year += 2000;
  if (!detail::InYearRange(year)) return -1;
  m_nYear = static_cast<std::uint8_t>(year - 1900);
  m_nMonth = static_cast<std::uint8_t>(month);
  m_nDay = static_cast<std::uint8_t>(day);
  return IsValid() ? 0 : -1;
}

// Passes the held time back in so that only the date changes. A held time above 240000 gives -2
// and the date is not stored. A negative number wraps to one far above the last date and is
// refused.
int CNVXDateTime::SetDate(int yyyymmdd) { return SetDT(static_cast<std::uint32_t>(yyyymmdd), GetTime()); }

int CNVXDateTime::SetTime(unsigned char hour, unsigned char min, unsigned char sec) {
  m_nHour = hour;
  m_nMin = min;
  m_nSec = sec;
  return 0;
}

// 3725 gives 1:02:05. There is no range test: 86400 gives hour 24.
int CNVXDateTime::SetTimeSec(int seconds) {
  m_nHour = static_cast<std::uint8_t>(seconds / 3600);
  m_nMin = static_cast<std::uint8_t>(seconds % 3600 / 60);
  m_nSec = static_cast<std::uint8_t>(seconds % 60);
  return 0;
}

int CNVXDateTime::SetTimeHMS(int hhmmss) {
  if (hhmmss < 0) return -1;
  const int hour = hhmmss / 10000, min = hhmmss % 10000 / 100, sec = hhmmss % 100;
  m_nHour = static_cast<std::uint8_t>(hour);
  m_nMin = static_cast<std::uint8_t>(min);
  m_nSec = static_cast<std::uint8_t>(sec);
  // The codes come after the store, so a refused time such as 126100, which gives -2, is still in
  // the value.
  if (hour > 24) return -1;
  if (min > 59) return -2;
  if (sec > 59) return -3;
  if (hour == 24 && (min != 0 || sec != 0)) return -4;
  return 0;
}

int CNVXDateTime::SetDT64(const char* text) {
  const std::int64_t n = text ? std::strtoll(text, nullptr, 10) : 0;
  // The last six digits are the time: 20240131093000 splits into 20240131 and 93000. Null, text
  // without a number, a negative number and a bare time below 1000000 have no date part and empty
  // the value.
  if (n / 1000000 <= 0) {
    Reset();
    return -1;
  }
  const std::int64_t date = n / 1000000;
  // A date part beyond 32 bits is no date; it must not wrap into one.
  return SetDT(date > 0xFFFFFFFFLL ? 0xFFFFFFFFu : static_cast<std::uint32_t>(date),
               static_cast<std::uint32_t>(n % 1000000));
}

std::uint32_t CNVXDateTime::GetDateMDY(int year, int month, int day) {
  // Turns 24 into 2024 before the range test. Codes 1 to 3 cannot be taken for a date, as the
  // smallest one is 19000101.
  year = calendar::FullYear(year);
  if (year < 1900 || year > 2999) return 1;
  if (month < 1 || month > 12) return 2;
  if (day < 1 || day > 31) return 3;
  return static_cast<std::uint32_t>(year * 10000 + month * 100 + day);
}

std::uint32_t CNVXDateTime::GetTimeHMS(int hour, int min, int sec) {
  if (hour < 0 || hour > 23) return 4;
  if (min < 0 || min > 59) return 5;
  if (sec < 0 || sec > 59) return 6;
  return static_cast<std::uint32_t>(hour * 10000 + min * 100 + sec);
}

int CNVXDateTime::SetDT(const platform::SysTime* st) {
  if (!st || !StoreSysTime(*this, *st)) return -1;
  return IsValid() ? 0 : -1;
}

int CNVXDateTime::SetDT(const platform::FileTime* ft) {
  if (!ft) return -1;
  const platform::SysTime local = platform::ToLocal(platform::FileTimeToSeconds(*ft));
  return SetDT(&local);
}

int CNVXDateTime::SetDTUnix(std::int64_t seconds) {
  // A year out of range empties the value here, whereas SetDT with a broken-down time leaves it as
  // it was.
  if (!StoreSysTime(*this, platform::ToLocal(seconds))) {
    Reset();
    return -1;
  }
  return 0;
}

int CNVXDateTime::SetDTFile(const char* path, char kind) {
  // Emptied first so that no early return leaves an old time behind; an unknown kind returns 0
  // with the value empty.
  Reset();
  const char k = static_cast<char>(std::toupper(static_cast<unsigned char>(kind)));
  if (k == 'S') {
    const int t = GetFileModTime(path);
    if (t < 0) return -1;
    return SetDTUnix(t) == 0 ? 0 : -1;
  }
  if (k != 'A' && k != 'C' && k != 'M') return 0;
  platform::FileTimeSet times;
  const int rc = platform::GetFileTimes(path, times);
  if (rc != 0) return rc;
  const platform::FileTime& ft = k == 'A' ? times.lastAccess : k == 'C' ? times.creation : times.lastWrite;
  SetDT(&ft);
  return 0;
}

void CNVXDateTime::SetNow() { StoreSysTime(*this, platform::LocalTime()); }

void CNVXDateTime::SetNowGMT() { StoreSysTime(*this, platform::SystemTime()); }

int CNVXDateTime::GetYear() const { return m_nYear + 1900; }

std::uint32_t CNVXDateTime::GetDate(int form) const {
  const std::uint32_t mmdd = m_nMonth * 100u + m_nDay;
  const std::uint32_t full = static_cast<std::uint32_t>(GetYear()) * 10000u + mmdd;
  const std::uint32_t shortForm = m_nYear * 10000u + mmdd;
  // Forms 1 and -1 put the bare year offset in front, so 31 January 2024 is 1240131; the others
  // give 20240131. Negative forms skip the validity test, which otherwise turns an invalid date or
  // time into 0.
  if (form == 1) return IsValid() ? shortForm : 0;
  if (form == -1) return shortForm;
  if (form < -1) return full;
  return IsValid() ? full : 0;
}

std::uint32_t CNVXDateTime::GetTime() const { return m_nHour * 10000u + m_nMin * 100u + m_nSec; }

std::uint32_t CNVXDateTime::GetTimeSec() const { return m_nHour * 3600u + m_nMin * 60u + m_nSec; }

}  // namespace karvel
