/*
 * Changes the process's current folder and returns 0, or a system error code that is not 0.
 */
#include "karvel/platform/CurrentDir.h"

#include <windows.h>

#include "karvel/platform/Path.h"

namespace karvel::platform {

int SetCurrentDir(const char* folder) {
  if (!folder || !*folder) return ERROR_INVALID_PARAMETER;
  const std::string native = NativePath(folder);
  if (SetCurrentDirectoryA(native.c_str())) return 0;
  const DWORD code = GetLastError();
  // A failure that left no code must still not read as success.
  return code ? static_cast<int>(code) : ERROR_GEN_FAILURE;
}

}  // namespace karvel::platform
