#include "karvel/platform/ExePath.h"

#include <unistd.h>

#include <climits>

namespace karvel::platform {

std::string SystemExecutablePath() {
  char buf[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return {};
  return std::string(buf, static_cast<std::size_t>(n));
}

}  // namespace karvel::platform
