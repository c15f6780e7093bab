#include "karvel/platform/ExePath.h"

#include <optional>

namespace karvel::platform {
namespace {
std::optional<std::string>& Seam() {
  static std::optional<std::string> seam;
  return seam;
}
}  // namespace

std::string ExeFolder() {
  const std::string path = SystemExecutablePath();
  const auto slash = path.find_last_of("/\\");
  if (slash == std::string::npos) return {};
  return path.substr(0, slash == 0 ? 1 : slash);
}

std::string ExecutablePath() { return Seam() ? *Seam() : SystemExecutablePath(); }

void SetExecutablePathSeam(const char* path) {
  if (path)
    Seam() = std::string(path);
  else
    Seam().reset();
}

}  // namespace karvel::platform
