#include "platform/FileCreate.h"

#include <windows.h>

#include "platform/Path.h"

namespace karvel::platform {

int CreateFileExclusive(const char* path) {
  if (!path || !*path) {
    ::SetLastError(ERROR_PATH_NOT_FOUND);
    return -1;
  }
  HANDLE h = CreateFileA(NativePath(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD err = GetLastError();
    return (err == ERROR_FILE_EXISTS || err == ERROR_ALREADY_EXISTS) ? 1 : -1;
  }
  CloseHandle(h);
  return 0;
}

}  // namespace karvel::platform
