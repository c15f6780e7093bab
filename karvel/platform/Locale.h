// The user's regional date settings.
#pragma once

#include <functional>
#include <string>

namespace karvel::platform {

// The user's short-date format as a picture of d, M and y letters with
// their separators ("M/d/yyyy", "dd/MM/yyyy", "dd.MM.yyyy"). 0 with `format`
// set, or -1 when the system gives none. Windows: the user's locale
// setting; POSIX: the date format of the LC_TIME locale of the environment
// (LC_ALL, LC_TIME, LANG), the "C" locale giving "MM/dd/yy".
int ShortDateFormat(std::string& format);

// Test seam: replaces the system's answer; an empty function restores it.
// Returns the seam it replaces.
std::function<int(std::string&)> SetShortDateFormatSeam(std::function<int(std::string&)> seam);

}  // namespace karvel::platform
