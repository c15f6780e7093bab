#include "karvel/platform/Host.h"

#include <limits.h>  // NOLINT(modernize-deprecated-headers): HOST_NAME_MAX is POSIX
#include <unistd.h>

namespace karvel::platform {

std::string HostName() {
  char buf[HOST_NAME_MAX + 2] = {};
  if (::gethostname(buf, sizeof buf - 1) != 0) return {};
  return std::string(buf);
}

int ProcessId() { return static_cast<int>(::getpid()); }

}  // namespace karvel::platform
