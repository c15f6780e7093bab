// Calendar arithmetic: weekdays, week, month and quarter boundaries, Julian
// and sequence numbers, moves by days, trading days, months and seconds,
// distances, time zones and the two self-tests. Moves work on day numbers
// directly; only days that do not exist in their month are stepped singly.
#include <algorithm>
#include <climits>
#include <cstdio>

#include "karvel/base/Log.h"
#include "karvel/base/Settings.h"
#include "karvel/base/TextHelpers.h"
#include "karvel/datetime/CNVXDateTime.h"
#include "karvel/datetime/DateText.h"
#include "karvel/datetime/detail/TextFields.h"
#include "karvel/datetime/detail/ValueDays.h"
#include "karvel/platform/Clock.h"
#include "karvel/platform/Path.h"
#include "karvel/platform/StdioFile.h"
#include "karvel/text/CTxt.h"

namespace karvel {

using detail::ClampDay;
using detail::DayOf;
using detail::HasCalendarMonth;
using detail::SetDay;
using detail::StoreCivil;

namespace {
constexpr float kInvDay = 1.0f / 86400.0f;
constexpr std::uint32_t kSeqLen[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

constexpr std::int32_t LastWeekday() {
  std::int32_t d = detail::kLastDay;
  while (calendar::WeekDay(d) == 0 || calendar::WeekDay(d) == 6) --d;
  return d;
}
constexpr std::int32_t kFirstWeekday = detail::kFirstDay;  // 1900-01-01 was a Monday
constexpr std::int32_t kLastWeekday = LastWeekday();
static_assert(calendar::WeekDay(kFirstWeekday) == 1, "the range starts on a Monday");

int MonWeekDay(std::int32_t days) { return (calendar::WeekDay(days) + 6) % 7; }

// The day reached after `n` trading days (Monday to Friday) from `d`.
std::int64_t TradingTarget(std::int64_t d, std::int64_t n) {
  int w = MonWeekDay(static_cast<std::int32_t>(d));
  if (n > 0) {
    if (w >= 5) {  // from a weekend day count on from its Friday
      d -= w - 4;
      w = 4;
    }
    const std::int64_t idx = w + n;
    return d - w + (idx / 5) * 7 + idx % 5;
  }
  if (w >= 5) {  // count back from the weekend's Monday
    d += 7 - w;
    w = 0;
  }
  const std::int64_t r = (4 - w) - n;
  return d + (4 - w) - ((r / 5) * 7 + r % 5);
}

bool DayInMonth(const CNVXDateTime& v) {
  return v.m_nDay >= 1 && (v.m_nDay <= 28 || v.m_nDay <= CNVXDateTime::DayMonth(v.GetYear(), v.m_nMonth));
}

// One step of the day-by-day rule for a day that does not exist in its
// month: forward to the 1st of the next month (or day 0 to day 1),
// backward one day, day 0 to the last day of the month before.
void StepInvalidDay(CNVXDateTime& v, int dir) {
  if (dir > 0) {
    if (v.m_nDay == 0) {
      v.m_nDay = 1;
    } else if (v.m_nMonth == 12 && v.m_nYear == 255) {
      v.m_nDay = 31;
    } else {
      v.m_nDay = 1;
      v.m_nYear = static_cast<std::uint8_t>(v.m_nYear + (v.m_nMonth == 12 ? 1 : 0));
      v.m_nMonth = static_cast<std::uint8_t>(v.m_nMonth == 12 ? 1 : v.m_nMonth + 1);
    }
    return;
  }
  if (v.m_nDay > 1) {
    v.m_nDay = static_cast<std::uint8_t>(v.m_nDay - 1);
  } else if (v.m_nMonth == 1 && v.m_nYear == 0) {
    v.m_nDay = 1;
  } else {
    v.m_nYear = static_cast<std::uint8_t>(v.m_nYear - (v.m_nMonth == 1 ? 1 : 0));
    v.m_nMonth = static_cast<std::uint8_t>(v.m_nMonth == 1 ? 12 : v.m_nMonth - 1);
    v.m_nDay = static_cast<std::uint8_t>(CNVXDateTime::DayMonth(v.GetYear(), v.m_nMonth));
  }
}

// Steps a day that its month does not have until it is on the calendar,
// counting the steps as ShiftDate counts days; returns the days left.
std::int64_t StepIntoMonth(CNVXDateTime& v, std::int64_t n, int mode) {
  const int dir = n > 0 ? 1 : -1;
  for (int guard = 0; n != 0 && !DayInMonth(v) && guard < 300; ++guard) {
    StepInvalidDay(v, dir);
    const int w = v.GetWeekDay(0);
    if (mode != 1 || (w >= 1 && w <= 5)) n -= dir;
  }
  return n;
}

constexpr int kLastMonthIndex = 255 * 12 + 11;

int MonthIndex(const CNVXDateTime& v) { return v.m_nYear * 12 + v.m_nMonth - 1; }

void SetMonthIndex(CNVXDateTime& v, int idx) {
  v.m_nYear = static_cast<std::uint8_t>(idx / 12);
  v.m_nMonth = static_cast<std::uint8_t>(idx % 12 + 1);
}

// A value stays on its day of the month under ShiftMonth once that day
// exists in every month and its time is valid.
bool StableUnderMonths(const CNVXDateTime& v) { return v.IsValid() && v.m_nDay <= 28; }

// Day number of the value's week day count: a day beyond the month counts
// on, day 0 counts as the 1st, a month above 12 as the next January.
std::int32_t WeekDayNumber(const CNVXDateTime& v) {
  const int y = v.GetYear();
  const auto first = static_cast<std::int32_t>(v.m_nMonth == 0   ? calendar::DaysFromCivil(y, 1, 1)
                                               : v.m_nMonth > 12 ? calendar::DaysFromCivil(y + 1, 1, 1)
                                                                 : calendar::DaysFromCivil(y, v.m_nMonth, 1));
  return first + std::max<std::int32_t>(v.m_nDay, 1) - 1;
}

CNVXDateTime NowIfMissing(CNVXDateTime* other) {
  if (other && !other->IsEmpty()) return *other;
  CNVXDateTime now;
  now.SetNow();
  return now;
}

platform::SysTime ToSys(const CNVXDateTime& v) {
  platform::SysTime t;
  t.year = v.GetYear();
  t.month = v.m_nMonth;
  t.day = v.m_nDay;
  t.hour = v.m_nHour;
  t.minute = v.m_nMin;
  t.second = v.m_nSec;
  return t;
}

int Clamp32(std::int64_t x) { return static_cast<int>(std::clamp<std::int64_t>(x, INT_MIN, INT_MAX)); }

}  // namespace

// ------------------------------------------------------------ calendar facts

int CNVXDateTime::DayYear(int year) { return DaysInYear(year); }

int CNVXDateTime::DayMonth(int year, int month) { return DaysInMonth(year, month); }

int CNVXDateTime::Jan1(int year) const {
  int d = 4 + year + (year + 3) / 4;
  if (year > 1800) d += (year - 1601) / 400 - (year - 1701) / 100;
  if (year > 1752) d += 3;
  return d % 7;
}

int CNVXDateTime::GetWeekDay(int mode) const {
  const int w = calendar::WeekDay(WeekDayNumber(*this));
  return mode == 0 ? w : (w + 6) % 7;
}

int CNVXDateTime::GetWeekStart(int mode) const {
  const std::int32_t start = WeekDayNumber(*this) - GetWeekDay(mode);
  if (start < detail::kFirstDay) return 0;
  CNVXDateTime t = *this;
  SetDay(t, start);
  return static_cast<int>(t.GetDate(0));
}

int CNVXDateTime::GetMonthDate() const {
  CNVXDateTime t = *this;
  t.m_nDay = 1;
  return static_cast<int>(t.GetDate(0));
}

int CNVXDateTime::GetQtrDate(int last) const {
  CNVXDateTime t = *this;
  const int first = (m_nMonth - 1) / 3 * 3 + 1;
  t.m_nMonth = static_cast<std::uint8_t>(last ? first + 2 : first);
  t.m_nDay = static_cast<std::uint8_t>(last ? DayMonth(GetYear(), t.m_nMonth) : 1);
  return static_cast<int>(t.GetDate(0));
}

int CNVXDateTime::GetWeekSeq(int mode) const {
  const std::int32_t start = WeekDayNumber(*this) - GetWeekDay(mode);
  const calendar::CivilDate c = calendar::CivilFromDays(start);
  int k = 1;
  if (c.year == GetYear()) k += static_cast<int>((start - calendar::DaysFromCivil(c.year, 1, 1)) / 7);
  return GetYear() * 100 + k;
}

int CNVXDateTime::GetJulian() const {
  if (HasCalendarMonth(*this)) return DayOf(*this) + detail::kJulian1970;
  // The astronomical formula, for months outside the calendar.
  int y = GetYear(), m = m_nMonth;
  if (m <= 2) {
    y -= 1;
    m += 12;
  }
  const int b = 2 - y / 100 + (y / 100) / 4;
  return static_cast<int>(365.25 * y) + static_cast<int>(30.6001 * (m + 1)) + m_nDay + 1720995 + b;
}

int CNVXDateTime::GetJulianWeek(int mode) const { return (GetJulian() - GetWeekDay(mode)) / 7; }

float CNVXDateTime::GetDateFloat() const {
  return static_cast<float>(m_nYear * 1000 + m_nMonth * 31 + m_nDay) + static_cast<float>(GetTimeSec()) / 86400.0f;
}

std::uint32_t CNVXDateTime::GetIntervalIdx(int step, int offset) const {
  const std::uint32_t s = step < 1 ? 1u : static_cast<std::uint32_t>(step);
  const std::uint32_t yymmdd = (m_nYear % 100u) * 10000u + m_nMonth * 100u + m_nDay;
  return (GetTimeSec() + static_cast<std::uint32_t>(offset)) / s + yymmdd * 10000u;
}

std::uint32_t CNVXDateTime::GetSeqNbr() const {
  std::uint32_t n = m_nYear * 370u + m_nDay;
  for (int i = 1; i < m_nMonth && i <= 12; ++i) n += kSeqLen[i - 1];
  return n;
}

int CNVXDateTime::SetDTFromSeq(std::uint32_t seq) {
  const std::uint32_t year = seq / 370 + 1900, r = seq % 370;
  int month = 12;
  std::uint32_t day = r - 366, before = 0;
  for (int i = 0; i < 12; ++i) {
    if (before + kSeqLen[i] >= r) {
      month = i + 1;
      day = r - before;
      break;
    }
    before += kSeqLen[i];
  }
  if (year > 2155) return -1;
  return SetDate(static_cast<int>(year), month, static_cast<int>(day));
}

int CNVXDateTime::IsHoliday(int, const char*) const { return 0; }

// ------------------------------------------------------- setting from counts

int CNVXDateTime::SetDTJul(int jdn) {
  CNVXDateTime today;
  today.SetNow();
  Reset();
  SetDay(*this, ClampDay(static_cast<std::int64_t>(jdn) - detail::kJulian1970));
  return static_cast<int>(static_cast<std::int64_t>(jdn) - today.GetJulian());
}

int CNVXDateTime::SetDTJul(const char* text) { return SetDTJul(text ? std::atoi(text) : 0); }

int CNVXDateTime::SetDTFloat(double serial) {
  Reset();
  const double whole = static_cast<double>(static_cast<std::int64_t>(serial));
  const double day = whole + 2415019.0 - detail::kJulian1970;
  if (!(day >= detail::kFirstDay && day <= detail::kLastDay)) return -1;
  SetDay(*this, static_cast<std::int32_t>(day));
  SetTimeSec(
      static_cast<int>((serial - whole) * 86400.0 + 0.5));  // NOLINT(bugprone-incorrect-roundings): never negative
  return IsValid() ? 0 : -1;
}

// ---------------------------------------------------------------- moving

void CNVXDateTime::ShiftDate(int days, int mode) {
  // The common case first: a day that every month has, moved by calendar
  // days to a day of the range (the year range lies inside the calendar's
  // fast one, so no range check is needed before the conversions).
  static_assert(calendar::fast::InRange(1900, 1, 1) && calendar::fast::InRange(2155, 12, 28));
  if (mode != 1 && m_nDay - 1u < 28u && m_nMonth - 1u < 12u) {
    const std::int64_t to = calendar::fast::DaysFromCivil(m_nYear + 1900, m_nMonth, m_nDay) + days;
    if (to >= detail::kFirstDay && to <= detail::kLastDay) return StoreCivil(*this, calendar::fast::CivilFromDays(to));
  }
  if (days == 0 || !HasCalendarMonth(*this)) return;
  std::int64_t n = days;
  if (m_nDay == 0 || (m_nDay > 28 && !DayInMonth(*this))) {
    n = StepIntoMonth(*this, n, mode);
    if (n == 0) return;
  }
  const std::int32_t from = DayOf(*this);
  if (mode == 1) {
    SetDay(*this,
           static_cast<std::int32_t>(std::clamp<std::int64_t>(TradingTarget(from, n), kFirstWeekday, kLastWeekday)));
  } else {
    SetDay(*this, ClampDay(from + n));
  }
}

void CNVXDateTime::ShiftDate(float days) {
  const int whole = static_cast<int>(days);
  ShiftDate(whole, 0);
  const float rest = (days - static_cast<float>(whole)) * 86400.0f;
  ShiftTime(static_cast<int>(RoundScaled(rest, 1)));
}

void CNVXDateTime::ShiftMktDate(int days) { ShiftDate(days, 1); }

void CNVXDateTime::ShiftTime(int seconds) {
  std::int64_t t = static_cast<std::int64_t>(GetTimeSec()) + seconds;
  std::int64_t days = 0;
  if (t < 0) {
    const std::int64_t k = (86399 - t) / 86400;
    t += k * 86400;
    days = -k;
  }
  if (t >= 86400) {
    days += t / 86400;
    t %= 86400;
  }
  if (days != 0 && HasCalendarMonth(*this)) {
    const std::int64_t to = static_cast<std::int64_t>(DayOf(*this)) + days;
    if (to > detail::kLastDay || to < detail::kFirstDay) {  // stop at the end of the range
      SetDay(*this, ClampDay(to));
      SetTimeSec(to > detail::kLastDay ? 86399 : 0);
      return;
    }
  }
  SetTimeSec(static_cast<int>(t));
  if (days != 0) ShiftDate(static_cast<int>(days), 0);
}

void CNVXDateTime::ShiftMonth(int months) {
  if (months > 0) {
    // Forward: all months first, then one correction of a day the target
    // month lacks, so a day that exists there stays where it is.
    if (m_nYear == 255 && m_nMonth >= 12) {
      m_nMonth = 12;
      m_nDay = 31;
      return;
    }
    // The first month also brings a month beyond 12 to the next January.
    m_nYear = static_cast<std::uint8_t>(m_nYear + (m_nMonth >= 12 ? 1 : 0));
    m_nMonth = static_cast<std::uint8_t>(m_nMonth >= 12 ? 1 : m_nMonth + 1);
    const std::int64_t to = static_cast<std::int64_t>(MonthIndex(*this)) + months - 1;
    if (to > kLastMonthIndex) {  // stop at the end of the range
      SetMonthIndex(*this, kLastMonthIndex);
      m_nDay = 31;
      return;
    }
    SetMonthIndex(*this, static_cast<int>(to));
    for (int i = 0; i < 10 && !IsValid(); ++i) ShiftDate(1, 0);
    return;
  }
  // Backward: month by month, each followed by the correction.
  for (std::int64_t left = -static_cast<std::int64_t>(months); left > 0; --left) {
    if (StableUnderMonths(*this) && left > 1) {  // the day stays: jump all but the last month
      const std::int64_t to = MonthIndex(*this) - (left - 1);
      if (to < 0) {  // stop at the start of the range
        SetMonthIndex(*this, 0);
        m_nDay = 1;
        return;
      }
      SetMonthIndex(*this, static_cast<int>(to));
      left = 1;
    }
    if (m_nYear == 0 && m_nMonth <= 1) {
      m_nMonth = 1;
      m_nDay = 1;
      return;
    }
    m_nYear = static_cast<std::uint8_t>(m_nYear - (m_nMonth <= 1 ? 1 : 0));
    m_nMonth = static_cast<std::uint8_t>(m_nMonth <= 1 ? 12 : m_nMonth - 1);
    for (int i = 0; i < 10 && !IsValid(); ++i) ShiftDate(-1, 0);
  }
}

void CNVXDateTime::ShiftYear(int years) {
  const std::int64_t y = static_cast<std::int64_t>(GetYear()) + years;
  if (detail::InYearRange(y)) m_nYear = static_cast<std::uint8_t>(y - 1900);
}

void CNVXDateTime::RoundToNearestSec(int step, int up) {
  const std::int64_t s = step < 1 ? 1 : step;
  std::int64_t r = (GetTimeSec() / s + (up == 1 ? 1 : 0)) * s;
  if (r > 86400) {
    const std::int64_t days = (r - 1) / 86400;
    r = (r - 1) % 86400 + 1;
    SetTimeSec(static_cast<int>(r));
    ShiftDate(static_cast<int>(days), 0);
    return;
  }
  SetTimeSec(static_cast<int>(r));
}

std::uint32_t CNVXDateTime::GetTimeShift(int seconds) const {
  std::int64_t t = static_cast<std::int64_t>(GetTimeSec()) + seconds;
  if (t < 0) t += ((-t + 86399) / 86400) * 86400;
  if (t > 86400) t = (t - 1) % 86400 + 1;
  return static_cast<std::uint32_t>(t / 3600 * 10000 + t % 3600 / 60 * 100 + t % 60);
}

// -------------------------------------------------------------- distances

std::int64_t CNVXDateTime::GetDiffSecBig(CNVXDateTime* other) const {
  const CNVXDateTime o = NowIfMissing(other);
  if (Compare(&o, 6) == 0) return 0;
  return (static_cast<std::int64_t>(o.GetJulian()) - GetJulian()) * 86400 + static_cast<std::int64_t>(o.GetTimeSec()) -
         static_cast<std::int64_t>(GetTimeSec());
}

int CNVXDateTime::GetDiffSec(CNVXDateTime* other) const { return Clamp32(GetDiffSecBig(other)); }

float CNVXDateTime::GetDiffDays(CNVXDateTime* other) const {
  return static_cast<float>(GetDiffSecBig(other)) * kInvDay;
}

int CNVXDateTime::GetDiffDays(int fromDate, int toDate) {
  CNVXDateTime a, b;
  if (a.SetDate(fromDate) != 0 || b.SetDate(toDate) != 0) return 0;
  b.SetTime(23, 59, 59);
  return static_cast<int>(RoundScaled(a.GetDiffDays(&b), 1));
}

int CNVXDateTime::GetDiffSecSpan(CNVXDateTime* other) const {
  const CNVXDateTime o = NowIfMissing(other);
  return Clamp32(detail::LocalToEpoch(ToSys(o)) - detail::LocalToEpoch(ToSys(*this)));
}

float CNVXDateTime::GetDiffDaysSpan(CNVXDateTime* other) {
  if (GetDate(0) < 19000101) SetDate(1900, 1, 1);
  if (other && other->m_nYear == 0 && other->m_nMonth == 0 && other->m_nDay == 0) other->SetDate(1900, 1, 1);
  return static_cast<float>(GetDiffSecSpan(other)) * kInvDay;
}

float CNVXDateTime::GetDiffMonth(CNVXDateTime* other) const {
  CNVXDateTime now;
  if (!other) {
    now.SetNow();
    other = &now;
  }
  const int c = Compare(other, 3);
  if (c == 0) return 0.0f;
  const int dir = c > 0 ? 1 : -1;
  const bool thisOnCalendar = HasCalendarMonth(*this) && DayInMonth(*this);
  CNVXDateTime t = *other;
  int n = 0, last = 0;
  for (int guard = 0; guard < 8000; ++guard) {
    if (thisOnCalendar && StableUnderMonths(t)) {
      // Whole months until t reaches this value, all but the last one at once.
      const int gap = dir * (MonthIndex(*this) - MonthIndex(t));
      const bool sameOrPast = dir > 0 ? t.m_nDay >= m_nDay : t.m_nDay <= m_nDay;
      const int k = gap + (sameOrPast ? 0 : 1);
      if (k > 1) {
        SetMonthIndex(t, MonthIndex(t) + dir * (k - 1));
        n += dir * (k - 1);
      }
    }
    if (HasCalendarMonth(t) && (dir > 0 ? MonthIndex(t) >= kLastMonthIndex : MonthIndex(t) <= 0)) {
      // The next step would leave the range, so it passes this value: the
      // rest lies in t's month (forward) or in the December before (backward).
      const float d = GetDiffDays(&t);
      return d == 0.0f
                 ? static_cast<float>(n)
                 : static_cast<float>(n) - d / static_cast<float>(dir > 0 ? DayMonth(t.GetYear(), t.m_nMonth) : 31);
    }
    t.ShiftMonth(dir);
    n += dir;
    last = Compare(&t, 3);
    if (dir > 0 ? last <= 0 : last >= 0) break;
  }
  if (last == 0) return static_cast<float>(n);
  const int len = DayMonth(t.GetYear(), t.m_nMonth);  // the month t passed into (backward case)
  t.ShiftMonth(-dir);
  n -= dir;
  const float d = GetDiffDays(&t);
  if (d == 0.0f) return static_cast<float>(n);
  const int over = dir > 0 ? DayMonth(t.GetYear(), t.m_nMonth) : len;
  return static_cast<float>(n) - d / static_cast<float>(over);
}

float CNVXDateTime::GetDiffSecsSYS(const platform::SysTime* a, const platform::SysTime* b) {
  const platform::SysTime now = platform::SystemTime();
  if (!b) b = &now;
  CNVXDateTime ta, tb;
  if (a) ta.SetDT(a);
  tb.SetDT(b);
  const int ams = a ? a->millisecond : 0;
  return static_cast<float>(ta.GetDiffSec(&tb)) + static_cast<float>(b->millisecond - ams) / 1000.0f;
}

// -------------------------------------------------------------- time zones

void CNVXDateTime::SetNowEST() {
  SetNowGMT();
  ShiftTime(GetESTOffset());
}

int CNVXDateTime::GetESTOffsetSec() {
  CNVXDateTime local, eastern;
  local.SetNow();
  eastern.SetNowEST();
  return local.GetDiffSec(&eastern);
}

int CNVXDateTime::AdjToLocal() {
  const std::int64_t now = platform::NowSeconds();
  ShiftTime(static_cast<int>(platform::CivilToSeconds(platform::ToLocal(now)) - now));
  return 0;
}

void CNVXDateTime::GetSYSTEMTIME(platform::SysTime* st) const {
  if (!st) return;
  *st = ToSys(*this);
  st->dayOfWeek = GetWeekDay(0);
  st->millisecond = 0;
}

// -------------------------------------------------------------- self-tests

void CNVXDateTime::TestSeqNbr() {
  CNVXDateTime d, back;
  d.SetDate(1900, 1, 1);
  int errors = 0;
  for (int i = 0; i < 81600; ++i) {
    const std::uint32_t seq = d.GetSeqNbr();
    back.SetDTFromSeq(seq);
    if (d.Compare(&back, 3) != 0) {
      LogTrace("TEST", 0, "SeqNbr: %d (Seq=%d)", static_cast<int>(d.GetDate(0)), static_cast<int>(seq));
      ++errors;
    }
    if (i + 1 < 81600) d.ShiftDate(1, 0);
  }
  LogTrace("TEST", 0, "SeqNbr: Last=%d Errors=%d", static_cast<int>(d.GetDate(0)), errors);
}

void CNVXDateTime::TestJulian() {
  SetDate(2002, 1, 1);
  std::FILE* f = platform::OpenFile("Lunar.csv", "wb");
  char line[200];
  int errors = 0, prev = GetJulian() - 1;
  CTxt name;
  for (int day = 1; day <= 20000 && GetYear() <= 2004; ++day) {
    const int jdn = GetJulian();
    if (jdn - prev != 1) {
      LogTrace("TEST", 0, "Julian: Diff=%d/%d", jdn - prev, day);
      ++errors;
    }
    const int w = GetWeekDay(0);
    if ((jdn + 1) % 7 != w) {
      LogTrace("TEST", 0, "Julian: WeekDay=%d/%d", (jdn + 1) % 7, w);
      ++errors;
    }
    if (f) {
      GetWeekDayTxt(w, name, 0, 0);
      const int n = w >= 1 && w <= 5 ? std::snprintf(line, sizeof line, "%d/%d/%d,%s,Series%d,?\r\n", m_nMonth, m_nDay,
                                                     GetYear(), static_cast<const char*>(name), (jdn + 2) % 4 + 1)
                                     : std::snprintf(line, sizeof line, "%d/%d/%d,%s\r\n", m_nMonth, m_nDay, GetYear(),
                                                     static_cast<const char*>(name));
      if (n > 0) platform::WriteBytes(f, line, std::min(static_cast<std::size_t>(n), sizeof line - 1));
    }
    prev = jdn;
    ShiftDate(1, 0);
  }
  if (f) platform::CloseFile(f);
  LogTrace("TEST", 0, "Julian: Error=%d", errors);
}

}  // namespace karvel
