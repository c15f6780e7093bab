/*
 * Queries and changes files by path. QueryFileInfo only says whether it worked, while the other
 * functions return 0 or a Win32 error code, with a null path reported as a file not found.
 */
#include "karvel/platform/FileInfo.h"

#include <windows.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>
#include <string>

#include "karvel/platform/Path.h"

namespace karvel::platform {
namespace {
int LastCode() { return static_cast<int>(::GetLastError()); }
}  // namespace

bool QueryFileInfo(const char* path, FileInfo& info) {
  if (!path) return false;
  struct _stat64 st {};
  if (::_stat64(NativePath(path).c_str(), &st) != 0) return false;
  info.isFolder = (st.st_mode & _S_IFDIR) != 0;
  // The size of a folder is given as 0, whatever the runtime reports.
  info.size = info.isFolder ? 0 : static_cast<std::int64_t>(st.st_size);
  info.modTime = static_cast<std::int64_t>(st.st_mtime);
  return true;
}

int QueryOpenFileSize(const char* path, std::int64_t& size) {
  if (!path) return ERROR_FILE_NOT_FOUND;
  // Sharing for reading only makes this fail while another handle has the file open for writing.
  HANDLE h = ::CreateFileA(NativePath(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (h == INVALID_HANDLE_VALUE) return LastCode();
  LARGE_INTEGER li{};
  // The code is taken before CloseHandle, which could replace it. On failure the caller's size
  // stays untouched.
  const int rc = ::GetFileSizeEx(h, &li) ? 0 : LastCode();
  ::CloseHandle(h);
  if (rc == 0) size = static_cast<std::int64_t>(li.QuadPart);
  return rc;
}

int SetNormalAttributes(const char* path) {
  if (!path) return ERROR_FILE_NOT_FOUND;
  return ::SetFileAttributesA(NativePath(path).c_str(), FILE_ATTRIBUTE_NORMAL) ? 0 : LastCode();
}

int SetReadOnlyAttribute(const char* path, bool readOnly) {
  if (!path) return ERROR_FILE_NOT_FOUND;
  const std::string p = NativePath(path);
  DWORD attrs = ::GetFileAttributesA(p.c_str());
  if (attrs == INVALID_FILE_ATTRIBUTES) return LastCode();
  attrs = readOnly ? (attrs | FILE_ATTRIBUTE_READONLY) : (attrs & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
  // A file whose one attribute was read-only is left with 1 & ~1 = 0; having no attributes is
  // written as FILE_ATTRIBUTE_NORMAL.
  if (attrs == 0) attrs = FILE_ATTRIBUTE_NORMAL;
  return ::SetFileAttributesA(p.c_str(), attrs) ? 0 : LastCode();
}

int DeleteFilePath(const char* path) {
  if (!path) return ERROR_FILE_NOT_FOUND;
  return ::DeleteFileA(NativePath(path).c_str()) ? 0 : LastCode();
}

}  // namespace karvel::platform
