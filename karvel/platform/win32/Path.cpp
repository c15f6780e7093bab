#include "karvel/platform/Path.h"

#include <utility>

namespace karvel::platform {

std::string DriveRoot() { return {}; }

std::string HomeFolder() { return {}; }

// Windows has no password database to ask: the seam is kept only so that
// tests compile alike.
AccountHomeSeam SetAccountHomeSeam(AccountHomeSeam seam) {
  static AccountHomeSeam kept;
  return std::exchange(kept, std::move(seam));
}

int MakeDriveRoot(const char*) { return 0; }

std::string NativePath(const char* path) { return path ? std::string(path) : std::string(); }

}  // namespace karvel::platform
