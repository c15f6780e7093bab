#include "karvel/platform/ExePath.h"

#include <optional>

#include "karvel/core/PathParts.h"

namespace karvel::platform {
namespace {
std::optional<std::string>& Seam() {
  static std::optional<std::string> seam;
  return seam;
}
}  // namespace

std::string ExeFolder() {
  return PathParts(SystemExecutablePath()).Parent();
}

std::string ExecutablePath() { return Seam() ? *Seam() : SystemExecutablePath(); }

void SetExecutablePathSeam(const char* path) {
  if (path)
    Seam() = std::string(path);
  else
    Seam().reset();
}

}  // namespace karvel::platform
