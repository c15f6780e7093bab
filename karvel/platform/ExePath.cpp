#include "karvel/platform/ExePath.h"

#include <optional>
#include <utility>

#include "karvel/core/PathParts.h"

namespace karvel::platform {
namespace {
std::optional<std::string>& Seam() {
  static std::optional<std::string> seam;
  return seam;
}
}  // namespace

std::string ExeFolder() { return PathParts(SystemExecutablePath()).Parent(); }

std::string ExecutablePath() { return Seam() ? *Seam() : SystemExecutablePath(); }

std::optional<std::string> SetExecutablePathSeam(const char* path) {
  return std::exchange(Seam(), path ? std::optional<std::string>(path) : std::nullopt);
}

}  // namespace karvel::platform
