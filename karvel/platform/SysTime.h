// The broken-down time the clock gives and the date-time value takes, in the
// place of the Win32 SYSTEMTIME. Installed with the library: the date-time
// value's interface names it.
#pragma once

namespace karvel::platform {

// A broken-down time as the system gives it: local or UTC, to the millisecond.
struct SysTime {
  int year = 1970;    // full year
  int month = 1;      // 1..12
  int dayOfWeek = 4;  // 0 = Sunday
  int day = 1;        // 1..31
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;
};

}  // namespace karvel::platform
