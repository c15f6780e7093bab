/*
 * Asks Windows for the running program's path; failure or a cut-off path gives an empty string.
 */
#include "platform/ExePath.h"

#include <windows.h>

namespace karvel::platform {

std::string ExePath() {
  char buf[MAX_PATH + 1];
  const DWORD n = ::GetModuleFileNameA(nullptr, buf, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return {};
  return std::string(buf, n);
}

}  // namespace karvel::platform
