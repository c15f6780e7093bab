// Moving a file to a new path without replacing anything there.
#pragma once

namespace karvel::platform {

// Moves (renames) the file `from` to `to`, both library paths resolved by
// NativePath. Fails when `to` already exists, and then changes nothing.
// Returns 0, or the system's error code (never 0) on failure.
int MoveFileNoReplace(const char* from, const char* to);

}  // namespace karvel::platform
