#include "karvel/platform/FileCreate.h"

#include <windows.h>

#include "karvel/platform/Path.h"

namespace karvel::platform {

int CreateFileExclusive(const char* path) {
  if (!path || !*path) {
    ::SetLastError(ERROR_PATH_NOT_FOUND);
    return -1;
  }
  HANDLE h =
      CreateFileA(NativePath(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD err = GetLastError();
    if (err == ERROR_FILE_EXISTS || err == ERROR_ALREADY_EXISTS) return 1;
    // A folder of that name refuses access: the name is taken all the same.
    if (err == ERROR_ACCESS_DENIED && GetFileAttributesA(NativePath(path).c_str()) != INVALID_FILE_ATTRIBUTES) {
      ::SetLastError(err);
      return 1;
    }
    ::SetLastError(err);
    return -1;
  }
  CloseHandle(h);
  return 0;
}

}  // namespace karvel::platform
