/*
 * Reads a file's creation, access and write times, from an open handle if possible and otherwise
 * from its directory entry. The result is 0, -1 if neither way works, or -2 if the opened file
 * gives no times.
 */
#include "karvel/platform/FileTimes.h"

#include <windows.h>

#include <string>

#include "karvel/platform/Path.h"

namespace karvel::platform {
namespace {
FileTime From(const FILETIME& ft) { return FileTime{ft.dwLowDateTime, ft.dwHighDateTime}; }
}  // namespace

int GetFileTimes(const char* path, FileTimeSet& out) {
  if (!path) return -1;
  const std::string native = NativePath(path);
  HANDLE h = CreateFileA(native.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                         nullptr);
  if (h != INVALID_HANDLE_VALUE) {
    FILETIME c{}, a{}, w{};
    const BOOL ok = GetFileTime(h, &c, &a, &w);
    CloseHandle(h);
    if (!ok) return -2;
    out = FileTimeSet{From(c), From(a), From(w)};
    return 0;
  }
  // Reached for folders, and for files that another program holds open for writing, since the open
  // above shares reading only.
  WIN32_FIND_DATAA fd{};
  HANDLE f = FindFirstFileA(native.c_str(), &fd);
  if (f == INVALID_HANDLE_VALUE) return -1;
  FindClose(f);
  out = FileTimeSet{From(fd.ftCreationTime), From(fd.ftLastAccessTime), From(fd.ftLastWriteTime)};
  return 0;
}

}  // namespace karvel::platform
