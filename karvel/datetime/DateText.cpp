/*
 * Turns date and time texts into packed integers, telling the forms apart by the separators in the
 * text. A date is tried as a packed number, then split at slashes or dashes, then read as a bare
 * number; a time is split at colons or read as one number. Errors come back as negative values, so
 * the sign must be tested first.
 */
#include "karvel/datetime/DateText.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "karvel/base/Fields.h"
#include "karvel/base/TextHelpers.h"
#include "karvel/core/Calendar.h"
#include "karvel/platform/Clock.h"

namespace karvel {
namespace {

// atol held at the int limits.
int LeadingNumber(const char* text) {
  return static_cast<int>(std::clamp<long long>(std::strtoll(text, nullptr, 10), INT_MIN, INT_MAX));
}

// The checks in the order year, month, day; the packed date or the error.
int PackDate(int year, int month, int day) {
  if (year < 1900 || year > 2999) return -1;
  if (month < 1 || month > 12) return -2;
  // Relies on the month check above. 2023-02-29 gives -3, as that February has 28 days.
  if (day < 1 || day > DaysInMonth(year, month)) return -3;
  return year * 10000 + month * 100 + day;
}

}  // namespace

int DaysInYear(int year) { return calendar::IsLeapYear(year) ? 366 : 365; }

int DaysInMonth(int year, int month) { return calendar::DaysInMonth(year, month); }

int ParseDateText(const char* text) {
  if (!text) return -1;
  const int packed = LeadingNumber(text);
  // Text after the digits is ignored: "20240131 12:00" gives 20240131. Years 1800 to 1899 pass
  // only here; the later branches refuse them.
  if (packed >= 18000000 && packed <= 29991231) return packed;
  if (!std::strchr(text, '/')) {
    if (FieldCount(text, '-') == 3)
      return PackDate(calendar::FullYear(FieldInt(text, '-', 1)), FieldInt(text, '-', 2), FieldInt(text, '-', 3));
    if (!std::isdigit(static_cast<unsigned char>(text[0]))) return -1;
    // "850704" splits into 85 and 0704, which gives 1985 and then 19850704.
    const int year = calendar::FullYear(packed / 10000);
    if (year < 1900 || year > 2999) return -1;
    return year * 10000 + packed % 10000;
  }
  const int year = FieldCount(text, '/') >= 3 ? calendar::FullYear(FieldInt(text, '/', 3)) : platform::LocalTime().year;
  return PackDate(year, FieldInt(text, '/', 1), FieldInt(text, '/', 2));
}

int ParseTimeText(const char* text) {
  if (!text) return -1;
  if (FieldCount(text, ':') < 2) {
    const int v = LeadingNumber(text);
    if (v < 0) return -1;
    if (v < 24) return v * 10000;
    // 930 becomes 93000, and 45 becomes 4500, which is 00:45:00.
    return v >= 2400 ? v : v * 100;
  }
  int hour = FieldInt(text, ':', 1);
  const int minute = FieldInt(text, ':', 2);
  const int second = FieldInt(text, ':', 3);
  if (hour < 0 || hour > 23) return -1;
  if (minute < 0 || minute > 59) return -2;
  if (second < 0 || second > 59) return -3;
  // Follows the range check, so hour 1 with "PM" becomes 13, while 12 and 13 stay as they are.
  if (hour < 12 && FindNoCase(text, "PM") >= 0) hour += 12;
  return hour * 10000 + minute * 100 + second;
}

}  // namespace karvel
