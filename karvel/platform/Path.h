// Paths as the library writes them, turned into paths of this system.
//
// The library accepts both '/' and '\' as separators. On Windows a path is
// used as it stands. Elsewhere a path that starts with a drive letter and a
// colon ("C:/x", "c:\x") lives under $KARVEL_ROOT/drive_<letter>/x, with
// KARVEL_ROOT defaulting to $HOME/.karvel, and every '\' becomes '/'.
#pragma once

#include <string>

namespace karvel::platform {

// The system's form of `path`; "" for null.
std::string NativePath(const char* path);

// Folder that drive-letter paths resolve under on POSIX systems
// ($KARVEL_ROOT, else $HOME/.karvel); "" on Windows.
std::string DriveRoot();

// On POSIX systems, when `path` starts with a drive letter and a colon,
// makes the folder that drive resolves under ($KARVEL_ROOT/drive_<letter>,
// with $KARVEL_ROOT itself) when it is missing, as a fresh home folder has
// none. 0 when that folder is there afterwards (and for every other path,
// and always on Windows), -1 when it cannot be made.
int MakeDriveRoot(const char* path);

}  // namespace karvel::platform
