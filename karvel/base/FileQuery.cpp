#include "karvel/base/FileQuery.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "karvel/platform/FileSystem.h"

namespace karvel {
namespace {

bool IsBlankPath(const char* path) { return !path || !*path; }

// The device name "NUL" as the last part of a path, in any case.
bool NamesNulDevice(const char* path) {
  const char* name = path;
  for (const char* p = path; *p; ++p)
    if (*p == '/' || *p == '\\') name = p + 1;
  return std::strlen(name) == 3 && (name[0] | 0x20) == 'n' && (name[1] | 0x20) == 'u' && (name[2] | 0x20) == 'l';
}

}  // namespace

int GetFileLength(const char* path) {
  if (IsBlankPath(path)) return -2;
  const platform::FileStatus status = platform::GetFileStatus(path);
  if (!status.exists) return -1;
  if (status.size > INT_MAX) return -3;
  return static_cast<int>(status.size);
}

std::int64_t GetFileSizeByHandle(const char* path) {
  if (IsBlankPath(path) || !platform::GetFileStatus(path).exists) return -1;
  std::int64_t size = 0;
  return platform::QueryOpenFileSize(path, size) == 0 ? size : 0;
}

int IsDirectory(const char* path) {
  if (IsBlankPath(path)) return -1;
  const platform::FileStatus status = platform::GetFileStatus(path);
  if (!status.exists) return -2;
  return status.isFolder ? 1 : 0;
}

int GetFileModTime(const char* path) {
  if (IsBlankPath(path)) return -1;
  if (NamesNulDevice(path)) return 0;
  const platform::FileStatus status = platform::GetFileStatus(path);
  if (!status.exists) return -1;
  return static_cast<int>(std::clamp<std::int64_t>(status.ModTimeSeconds(), 0, INT_MAX));
}

int RemoveFile(const char* path, int resetAttributes) {
  if (IsBlankPath(path) || !platform::GetFileStatus(path).exists) return 1;
  if (resetAttributes == 1 && platform::SetNormalAttributes(path) != 0) return -1;
  const int rc = platform::RemoveFile(path);
  return rc == 0 ? 0 : -rc;
}

}  // namespace karvel
