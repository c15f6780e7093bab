// The three times the system keeps for a file, as UTC file times
// (platform/FileTime.h).
#pragma once

#include <cstdint>

#include "karvel/platform/FileTime.h"

namespace karvel::platform {

struct FileTimeSet {
  FileTime creation;  // POSIX systems: the last status change
  FileTime lastAccess;
  FileTime lastWrite;
};

// Reads the times of `path` (a library path, see NativePath). 0; -1 when the
// file cannot be found; -2 when it was found but its times cannot be read.
// Windows reads an open handle first and falls back to the folder entry for
// files that cannot be opened (folders, locked files).
int GetFileTimes(const char* path, FileTimeSet& out);

// Whole seconds since 1970 of a file time (rounded down), and back.
std::int64_t FileTimeToSeconds(const FileTime& ft);
FileTime SecondsToFileTime(std::int64_t seconds);

}  // namespace karvel::platform
