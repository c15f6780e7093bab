// The process's current folder.
#pragma once

namespace karvel::platform {

// Makes `folder` (a library path, drive letters resolved by NativePath) the
// current folder. Returns 0, or the system's error code (never 0) on failure;
// a null or empty folder fails with the system's invalid-argument code.
int SetCurrentDir(const char* folder);

}  // namespace karvel::platform
