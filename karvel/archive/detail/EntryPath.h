// Checks on the names of archive entries before anything is written for them.
//
// An entry name is taken as a path relative to the destination folder, with
// '/' and '\' both as separators. Names that could leave the destination are
// refused: absolute names, names that start with a drive letter or hold a
// ':' in their first part, names with a ".." part, and empty names.
#pragma once

#include <string>

namespace karvel {

// The entry's path below the destination with '/' separators and without
// "." or empty parts; "" when the name is refused (see above) or null.
std::string NormalEntryPath(const char* name);

// True when a symbolic link with target `target` cannot lead out of the
// destination, however other links there point: the target is relative, has
// no drive letter and no ".." part. False for empty or null targets.
bool SafeLinkTarget(const char* target);

}  // namespace karvel
