// Paths as the library writes them, turned into paths of this system.
//
// The library accepts both '/' and '\' as separators. On Windows a path is
// used as it stands. Elsewhere a path that starts with a drive letter and a
// colon ("C:/x", "c:\x") lives under $KARVEL_ROOT/drive_<letter>/x, with
// KARVEL_ROOT defaulting to <home>/.karvel, and every '\' becomes '/'. The
// home folder is $HOME, else (a service account started without it) the
// account's home in the password database; with neither, drive-letter
// paths resolve to nothing ("") rather than to a folder of the system's root.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace karvel::platform {

// The system's form of `path`; "" for null.
std::string NativePath(const char* path);

// Folder that drive-letter paths resolve under on POSIX systems
// ($KARVEL_ROOT, else <home>/.karvel); "" on Windows, and "" when there is
// no home folder.
std::string DriveRoot();

// POSIX: the user's home folder: $HOME when it is set and not empty, else
// the account's home in the password database; "" when neither gives one
// (and always on Windows).
std::string HomeFolder();
// Replaces the password database lookup of HomeFolder (nothing: the
// account has no home); an empty function restores it. Returns the seam it
// replaces.
using AccountHomeSeam = std::function<std::optional<std::string>()>;
AccountHomeSeam SetAccountHomeSeam(AccountHomeSeam seam);

// On POSIX systems, when `path` starts with a drive letter and a colon,
// makes the folder that drive resolves under ($KARVEL_ROOT/drive_<letter>,
// with $KARVEL_ROOT itself) when it is missing, as a fresh home folder has
// none. 0 when that folder is there afterwards (and for every other path,
// and always on Windows), -1 when it cannot be made.
int MakeDriveRoot(const char* path);

}  // namespace karvel::platform
