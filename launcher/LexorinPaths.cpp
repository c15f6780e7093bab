#include "launcher/LexorinPaths.h"

#include "karvel/base/Settings.h"
#include "karvel/platform/Path.h"

namespace karvel::lexorin {

const char* RuntimeProgram() {
#ifdef _WIN32
  return "C:/Lexorin/java/bin/javaw.exe";
#else
  return "C:/Lexorin/java/bin/java";
#endif
}

std::string SettingsFile() {
  char path[1001] = {};
  GetIniPath(path);
  return platform::NativePath(path);
}

}  // namespace karvel::lexorin
