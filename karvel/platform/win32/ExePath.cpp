#include "karvel/platform/ExePath.h"

#include <windows.h>

namespace karvel::platform {

std::string SystemExecutablePath() {
  char buf[260];
  // A longer path comes back cut to 259 characters.
  DWORD n = GetModuleFileNameA(nullptr, buf, sizeof buf);
  if (n == 0) return {};
  if (n > sizeof buf - 1) n = sizeof buf - 1;
  return std::string(buf, n);
}

}  // namespace karvel::platform
