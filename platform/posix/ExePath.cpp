#include "platform/ExePath.h"

#include <unistd.h>

#include <climits>

namespace karvel::platform {

std::string ExePath() {
  char buf[PATH_MAX + 1];
  const ssize_t n = ::readlink("/proc/self/exe", buf, PATH_MAX);
  if (n <= 0) return {};
  return std::string(buf, static_cast<size_t>(n));
}

}  // namespace karvel::platform
