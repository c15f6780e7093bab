/*
 * Copies the user's short date pattern from Windows into a string; on failure it returns -1 and
 * leaves the string as it was.
 */
#include "karvel/platform/Locale.h"

#include <windows.h>

namespace karvel::platform::detail {

int RealShortDateFormat(std::string& format) {
  char buf[1001] = {};
  if (GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SSHORTDATE, buf, 1000) <= 0) return -1;
  format = buf;
  return 0;
}

}  // namespace karvel::platform::detail
