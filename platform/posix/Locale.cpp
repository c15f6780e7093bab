/*
 * Turns the date format of the user's locale into a picture: "%d.%m.%Y" becomes "dd.MM.yyyy". It
 * works on a locale object of its own, so the process-wide locale is not changed.
 */
#include "karvel/platform/Locale.h"

#include <langinfo.h>
#include <locale.h>

namespace karvel::platform::detail {
namespace {
// The strftime conversions of a date format as a d/M/y picture.
std::string Picture(const char* fmt) {
  std::string out;
  for (const char* p = fmt; *p; ++p) {
    if (*p != '%' || !p[1]) {
      out += *p;
      continue;
    }
    ++p;
    if (*p == 'E' || *p == 'O') {  // alternative forms: the same field
      if (!p[1]) break;
      ++p;
    }
    switch (*p) {
      case 'd': out += "dd"; break;
      case 'e': out += "d"; break;
      case 'm': out += "MM"; break;
      case 'y': out += "yy"; break;
      case 'Y': out += "yyyy"; break;
      case 'D': out += "MM/dd/yy"; break;
      case 'F': out += "yyyy-MM-dd"; break;
      case '%': out += '%'; break;
      // An unlisted conversion vanishes but the text around it stays: "%a %d" gives " dd".
      default: break;
    }
  }
  return out;
}
}  // namespace

int RealShortDateFormat(std::string& format) {
  locale_t loc = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(0));
  if (loc == static_cast<locale_t>(0)) return -1;
  const char* fmt = nl_langinfo_l(D_FMT, loc);
  // The text belongs to the locale object, so it is converted before freelocale.
  const std::string picture = fmt ? Picture(fmt) : std::string();
  freelocale(loc);
  // The caller's format is written only on success.
  if (picture.empty()) return -1;
  format = picture;
  return 0;
}

}  // namespace karvel::platform::detail
