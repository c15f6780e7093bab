// Questions about one file and its removal, as the system answers them.
//
// Every path goes through NativePath. The Windows read-only attribute is
// modelled on POSIX systems as a file without owner write permission: such a
// file is refused by DeleteFilePath with AccessDeniedCode(), as on Windows,
// until its attributes are reset.
#pragma once

#include <cstdint>

namespace karvel::platform {

// What the C run-time's stat reports about a path.
struct FileInfo {
  std::int64_t size = 0;  // bytes; 0 for a folder
  bool isFolder = false;
  std::int64_t modTime = 0;  // last modification, seconds since 1970
};

// Fills `info` and returns true; false for a null path or one that cannot be found.
bool QueryFileInfo(const char* path, FileInfo& info);

// Size of the file through a handle opened for shared, sequential reading.
// Returns 0 with `size` set, else the system's error code (a folder cannot be
// opened this way).
int QueryOpenFileSize(const char* path, std::int64_t& size);

// Resets the file's attributes to normal (read-only cleared). 0 or the system's error code.
int SetNormalAttributes(const char* path);

// Sets or clears the read-only attribute. 0 or the system's error code.
int SetReadOnlyAttribute(const char* path, bool readOnly);

// Deletes a file (not a folder). 0 or the system's error code; a read-only
// file or a folder gives AccessDeniedCode().
int DeleteFilePath(const char* path);

}  // namespace karvel::platform
