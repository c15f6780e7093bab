#include "sys/Settings.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace karvel {

// Interim engine: every key reads as missing and nothing is written.
int ReadIniText(const char*, const char*, const char* def, char* out, int size, const char*) {
  if (!out || size <= 0) return 0;
  std::snprintf(out, static_cast<std::size_t>(size), "%s", def ? def : "");
  return static_cast<int>(std::strlen(out));
}

int ReadIniYesNo(const char*, const char*, int def, const char*) { return def ? 1 : 0; }

int ReadIniInt(const char*, const char*, int def, const char*) { return def; }

int WriteIniString(const char*, const char*, const char*, const char*) { return -1; }

}  // namespace karvel
