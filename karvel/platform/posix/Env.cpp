#include "karvel/platform/Env.h"

#include <cstdlib>

namespace karvel::platform {

std::optional<std::string> GetEnv(const char* name) {
  if (!name) return std::nullopt;
  const char* v = std::getenv(name);
  if (!v) return std::nullopt;
  return std::string(v);
}

int SetEnv(const char* name, const char* value) {
  if (!name || !*name) return -1;
  return (value ? ::setenv(name, value, 1) : ::unsetenv(name)) == 0 ? 0 : -1;
}

}  // namespace karvel::platform
