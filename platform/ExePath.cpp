#include "platform/ExePath.h"

namespace karvel::platform {

std::string ExeFolder() {
  const std::string path = ExePath();
  const auto slash = path.find_last_of("/\\");
  if (slash == std::string::npos) return {};
  return path.substr(0, slash == 0 ? 1 : slash);
}

}  // namespace karvel::platform
