// Creating a file that must not exist yet.
#pragma once

namespace karvel::platform {

// Creates the empty file `path` (a library path: NativePath applies) only
// when nothing of that name exists, in one step, so that of two callers
// racing for the same name exactly one succeeds. Returns 0 when it was
// created, 1 when the name is taken, -1 on any other failure (the reason in
// LastError()).
int CreateFileExclusive(const char* path);

}  // namespace karvel::platform
