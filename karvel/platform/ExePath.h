// The full path of the running program's executable.
#pragma once

#include <optional>
#include <string>

namespace karvel::platform {

// The executable's path as the system gives it (on Windows through
// GetModuleFileNameA, at most 259 characters), or the path set through the
// seam below; "" when it cannot be told.
std::string ExecutablePath();
// The system's answer alone, ignoring the seam.
std::string SystemExecutablePath();

// Folder of the system's executable path (the seam does not apply), without
// a trailing separator; "" when it cannot be told. Modules are loaded from here.
std::string ExeFolder();

// Test seam: ExecutablePath answers `path` from now on; null restores the
// system's answer. Returns the seam it replaces (none: nullopt).
std::optional<std::string> SetExecutablePathSeam(const char* path);

}  // namespace karvel::platform
