/*
 * Reads and sets the Windows clock in Unix terms. A FILETIME counts 100 ns steps from 1601, so the
 * epoch difference is taken off to get Unix time and added to go back. RealClock reads UTC and
 * asks RealUtcOffset for the zone offset at that moment.
 */
#include "karvel/platform/Clock.h"

#include <windows.h>

namespace karvel::platform::detail {
namespace {
constexpr std::int64_t kEpochDiff100ns = 116444736000000000LL;  // 1601 -> 1970

SYSTEMTIME ToSystemTime(const SysTime& t) {
  SYSTEMTIME st{};
  st.wYear = static_cast<WORD>(t.year);
  st.wMonth = static_cast<WORD>(t.month);
  st.wDayOfWeek = static_cast<WORD>(t.dayOfWeek);
  st.wDay = static_cast<WORD>(t.day);
  st.wHour = static_cast<WORD>(t.hour);
  st.wMinute = static_cast<WORD>(t.minute);
  st.wSecond = static_cast<WORD>(t.second);
  st.wMilliseconds = static_cast<WORD>(t.millisecond);
  return st;
}
}  // namespace

// The moment is turned into local wall time, read back as if it were UTC, and the two are
// subtracted: one hour east gives 3600. Failure gives 0, the same as UTC.
int RealUtcOffset(std::int64_t epochSeconds) {
  ULARGE_INTEGER u;
  u.QuadPart = static_cast<ULONGLONG>(epochSeconds * 10000000LL + kEpochDiff100ns);
  FILETIME ft{u.LowPart, u.HighPart};
  SYSTEMTIME utc{}, local{};
  if (!FileTimeToSystemTime(&ft, &utc)) return 0;
  if (!SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local)) return 0;
  FILETIME lft{};
  if (!SystemTimeToFileTime(&local, &lft)) return 0;
  ULARGE_INTEGER l;
  l.LowPart = lft.dwLowDateTime;
  l.HighPart = lft.dwHighDateTime;
  // The input is in whole seconds, so the millisecond precision of SYSTEMTIME loses nothing.
  return static_cast<int>((static_cast<std::int64_t>(l.QuadPart) - static_cast<std::int64_t>(u.QuadPart)) /
                          10000000LL);
}

ClockReading RealClock() {
  FILETIME ft{};
  GetSystemTimeAsFileTime(&ft);
  ULARGE_INTEGER u;
  u.LowPart = ft.dwLowDateTime;
  u.HighPart = ft.dwHighDateTime;
  ClockReading r;
  // Ten steps of 100 ns make one microsecond.
  r.utcMicros = (static_cast<std::int64_t>(u.QuadPart) - kEpochDiff100ns) / 10;
  r.utcOffsetSeconds = RealUtcOffset(r.utcMicros / 1000000);
  return r;
}

int RealSetLocalTime(const SysTime& t) {
  SYSTEMTIME st = ToSystemTime(t);
  return ::SetLocalTime(&st) ? 0 : static_cast<int>(GetLastError());
}

void RealSleep(int ms) { ::Sleep(static_cast<DWORD>(ms)); }

}  // namespace karvel::platform::detail
