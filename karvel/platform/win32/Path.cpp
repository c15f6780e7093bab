#include "karvel/platform/Path.h"

namespace karvel::platform {

std::string DriveRoot() { return {}; }

int MakeDriveRoot(const char*) { return 0; }

std::string NativePath(const char* path) { return path ? std::string(path) : std::string(); }

}  // namespace karvel::platform
