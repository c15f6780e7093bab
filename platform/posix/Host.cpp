#include "platform/Host.h"

#include <limits.h>
#include <unistd.h>

#include <vector>

namespace karvel::platform {

std::string HostName() {
  // The last byte is kept from gethostname and stays zero, so a cut name is still terminated.
  char buf[HOST_NAME_MAX + 2] = {};
  if (::gethostname(buf, sizeof buf - 1) != 0) return {};
  return std::string(buf);
}

std::string ExecutablePath() {
  std::vector<char> buf(4096);
  const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
  if (n <= 0) return {};
  return std::string(buf.data(), static_cast<std::size_t>(n));
}

int ProcessId() { return static_cast<int>(::getpid()); }

}  // namespace karvel::platform
