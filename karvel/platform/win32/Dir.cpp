/*
 * Lists the entries of a folder and recognises folders already visited. ListDir takes names and
 * creation times from the Windows search and the rest from GetFileStatus. FolderTrail::Enter
 * records each folder by its identity on disk rather than its path, so one reached by two paths
 * counts once.
 */
#include "karvel/platform/Dir.h"

#include "karvel/platform/Path.h"

#include <windows.h>

#include <cstring>

namespace karvel::platform {

namespace {

std::int64_t Millis(const FILETIME& ft) {
  ULARGE_INTEGER u;
  u.LowPart = ft.dwLowDateTime;
  u.HighPart = ft.dwHighDateTime;
  // 100-ns ticks since 1601 to ms since 1970.
  return static_cast<std::int64_t>(u.QuadPart / 10000) - 11644473600000LL;
}

}  // namespace

bool ListDir(const char* folder, const char* pattern, std::vector<DirEntry>& out, DirDetail) {
  out.clear();
  const std::string dir = NativePath(folder);
  const std::string search = dir + "/" + (pattern && *pattern ? pattern : "*");
  WIN32_FIND_DATAA fd;
  HANDLE h = FindFirstFileA(search.c_str(), &fd);
  // No match is a success with an empty list; other errors give false.
  if (h == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_NOT_FOUND;
  do {
    if (std::strcmp(fd.cFileName, ".") == 0 || std::strcmp(fd.cFileName, "..") == 0) continue;
    DirEntry e;
    e.status = GetFileStatus((dir + "/" + fd.cFileName).c_str());
    // An entry can vanish between the search and this look at it.
    if (!e.status.exists) continue;
    e.name = fd.cFileName;
    e.createdMs = Millis(fd.ftCreationTime);
    out.push_back(std::move(e));
  } while (FindNextFileA(h, &fd));
  FindClose(h);
  return true;
}

bool FolderTrail::Enter(const char* dir) {
  if (!dir) return false;
  // Windows opens a folder only with FILE_FLAG_BACKUP_SEMANTICS; access 0 is enough to query it.
  HANDLE h = CreateFileA(NativePath(dir).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info{};
  const BOOL ok = GetFileInformationByHandle(h, &info);
  CloseHandle(h);
  if (!ok) return false;
  const std::uint64_t index = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  // False for a folder seen before, just as for one that cannot be opened.
  return m_setSeen.emplace(info.dwVolumeSerialNumber, index).second;
}

}  // namespace karvel::platform
