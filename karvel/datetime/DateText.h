// Calendar sizes and the parsing of date and time texts into packed numbers:
// a date as year * 10000 + month * 100 + day (YYYYMMDD), a time as
// hour * 10000 + minute * 100 + second (HHMMSS). Two-digit years: below 70
// add 2000, then below 100 add 1900 (24 is 2024, 85 is 1985).
#pragma once

#include "karvel/Export.h"

namespace karvel {

// 366 for a leap year of the Gregorian calendar, else 365.
KARVEL_API int DaysInYear(int year);

// Days of `month` (1 to 12) in `year`: 28 to 31; 0 for another month.
KARVEL_API int DaysInMonth(int year, int month);

// The packed date of `text`: a packed number from 18000000 to 29991231 as it
// stands; "Y-M-D"; a number with the year in front of its last four digits
// ("240131", month and day not checked); "M/D/Y" or "M/D" (the current local
// year). Errors: -1 for the year (1900 to 2999, or null text), -2 for the
// month, -3 for the day.
KARVEL_API int ParseDateText(const char* text);

// The packed time of `text`: "H:M" or "H:M:S" (a "PM" anywhere adds 12 to an
// hour below 12), or a number: below 24 hours, below 2400 hours and minutes,
// else already packed. Errors: -1 for the hour (0 to 23; also a negative
// number or null text), -2 for the minute, -3 for the second (0 to 59).
KARVEL_API int ParseTimeText(const char* text);

}  // namespace karvel
