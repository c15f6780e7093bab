// The three times the system keeps for a file, as UTC file times: 100 ns
// ticks since 1601-01-01, split in two 32-bit halves like the Win32 FILETIME.
#pragma once

#include <cstdint>

namespace karvel::platform {

struct FileTime {
  std::uint32_t dwLowDateTime = 0;
  std::uint32_t dwHighDateTime = 0;
};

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
