// Questions about a single file, and its removal. Paths are plain
// zero-terminated texts; drive-letter paths and both separators are accepted.
// Nothing here logs or shows a message: every outcome is the return value.
#pragma once

#include <cstdint>

#include "karvel/Export.h"

namespace karvel {

// Size in bytes. -2 for a null or empty path, -1 when the file cannot be
// found, -3 when the file is 2 GiB or larger (its size does not fit the
// result; use GetFileSizeByHandle). A folder gives 0.
KARVEL_API int GetFileLength(const char* path);

// Full 64-bit size through a handle opened for shared sequential reading.
// -1 when the file does not exist (or the path is null or empty), 0 when it
// exists but cannot be opened (a folder, for one).
KARVEL_API std::int64_t GetFileSizeByHandle(const char* path);

// 1 for a folder, 0 for another file; -1 for a null or empty path, -2 when it cannot be found.
KARVEL_API int IsDirectory(const char* path);

// Time of last modification in seconds since 1970; -1 when it cannot be found
// (or the path is null or empty); 0 for the device name "NUL" (the part after
// the last '/' or '\', any case). Times past 2038 give 2147483647, times
// before 1970 give 0.
KARVEL_API int GetFileModTime(const char* path);

// 1 when there is no such file (nothing to remove). Otherwise, with
// `resetAttributes` 1, first resets its attributes to normal (-1 if that
// fails); then deletes it: 0 on success, minus the system's error code on
// failure (a read-only file gives minus the access-denied code).
KARVEL_API int RemoveFile(const char* path, int resetAttributes);

}  // namespace karvel
