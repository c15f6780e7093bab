// Settings file access and machine identity.
//
// The settings file holds sections of key=value lines (see CIniFile). It is
// "<application folder>/<executable name>.ini", where the application folder
// is the executable's folder without a final "Debug" or "Release" folder and
// the name loses a trailing "Debug" or "Release" (any case). The environment
// variable KARVEL_SETTINGS names another file, and KARVEL_APPDIR another
// application folder; both are looked at on every call, the paths worked out
// from the executable only once per process.
//
// Every access function takes an optional file path; null means the settings
// file. A missing file or key reads as its default. The parsed file is kept
// and read again only when its size or time on disk changed. A write goes to
// a temporary file beside the settings file, which is then renamed into
// place, so no reader ever sees a half-written file.
#pragma once

#include "karvel/Export.h"

namespace karvel {

class CString;

// Results of the writing functions.
enum : int {
  kIniOk = 0,
  kIniWriteFailed = -1,  // the file could not be written; it is unchanged
  kIniRefused = -2,      // names or value refused by CIniFile::CheckKey: they would not read back
};

// Copies the application folder into `out` (at least 260 bytes; longer
// folders are cut); returns its length.
KARVEL_API int GetAppFolder(char* out);
// Copies the settings file path into `out` (at least 1,000 bytes); returns its length.
KARVEL_API int GetIniPath(char* out);
// The rules GetAppFolder and GetIniPath apply to the executable's path `exe`
// (either separator); same buffers and results.
KARVEL_API int MakeAppFolder(const char* exe, char* out);
KARVEL_API int MakeIniPath(const char* exe, char* out);

// Writes the value. kIniOk, kIniWriteFailed or kIniRefused. A null value
// removes the key, a null key the whole section.
KARVEL_API int WriteIniString(const char* section, const char* key, const char* value, const char* file = nullptr);
// Reads section/key into `out` (at most `size` bytes with the terminator),
// or `def` (null: empty) when the key is missing, without its trailing
// spaces and one pair of matching quotes; returns the number of characters.
// The keys before the first section header are in the section "". A null
// section or key reads as missing. A value longer than `size` - 1 is cut,
// and the cut said once (see LogCut).
KARVEL_API int ReadIniText(const char* section, const char* key, const char* def, char* out, int size,
                           const char* file = nullptr);
// The same into a CString, through a buffer of 1,000 bytes.
KARVEL_API int ReadIniString(const char* section, const char* key, const char* def, CString& out,
                             const char* file = nullptr);
// 1 for "YES"/"TRUE" in any case, else 0; a missing key gives `def` (an
// empty one reads as 0).
// The key is rewritten as "YES" or "NO" when it was missing or held another word.
KARVEL_API int ReadIniYesNo(const char* section, const char* key, int def, const char* file = nullptr);
// The integer value (as atol, held to the int range); `def` when missing.
// The key is rewritten in its plain "%d" form when it was missing or not in it.
KARVEL_API int ReadIniInt(const char* section, const char* key, int def, const char* file = nullptr);
// Makes sure the key exists in `file` (null: the settings file): with
// `overwrite` not 0 writes `value`, otherwise writes `value` only when the
// key is missing. Results as WriteIniString.
KARVEL_API int InitIniString(const char* section, const char* key, const char* value, int overwrite,
                             const char* file = nullptr);

// A name for the machine into `out` (1,000 bytes): the environment variable
// USERDOMAIN when set, else the host name. Its length; -1 when the system
// gives no host name, -2 when it is empty.
KARVEL_API int GetMachineName(char* out);
// Seconds to add to UTC for US Eastern time now, by the calendar's rule
// (core/Calendar.h, UsEasternOffsetAt): -14,400 while US daylight saving is
// in force, otherwise -18,000. Worked out from the UTC clock, whatever the
// machine's own zone.
KARVEL_API int GetESTOffset();
// The same for the moment `utcSeconds` (seconds since 1970, UTC).
KARVEL_API int GetESTOffsetAt(long long utcSeconds);

}  // namespace karvel
