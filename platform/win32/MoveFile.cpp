#include "karvel/platform/MoveFile.h"

#include <windows.h>

#include "karvel/platform/Path.h"

namespace karvel::platform {

int MoveFileNoReplace(const char* from, const char* to) {
  if (!from || !*from || !to || !*to) return ERROR_INVALID_PARAMETER;
  const std::string src = NativePath(from);
  const std::string dst = NativePath(to);
  // Without MOVEFILE_REPLACE_EXISTING the move fails when the target exists.
  if (MoveFileA(src.c_str(), dst.c_str())) return 0;
  const DWORD code = GetLastError();
  return code ? static_cast<int>(code) : ERROR_GEN_FAILURE;
}

}  // namespace karvel::platform
