/*
 * Reads and sets environment variables of the process through the Windows calls, telling an unset
 * variable from an empty one.
 */
#include "karvel/platform/Env.h"

#include <windows.h>

#include <vector>

namespace karvel::platform {

std::optional<std::string> GetEnv(const char* name) {
  if (!name) return std::nullopt;
  DWORD n = GetEnvironmentVariableA(name, nullptr, 0);
  // The size counts the final zero, so an empty variable gives 1 and reaches the empty string
  // below.
  if (n == 0) return std::nullopt;
  std::vector<char> buf(n);
  DWORD got = GetEnvironmentVariableA(name, buf.data(), n);
  if (got == 0 || got >= n) return std::string();
  return std::string(buf.data(), got);
}

int SetEnv(const char* name, const char* value) {
  if (!name || !*name) return -1;
  if (!SetEnvironmentVariableA(name, value)) return -1;
  // Keep the C runtime's copy in step for code that reads getenv.
  std::string s = std::string(name) + "=" + (value ? value : "");
  return _putenv(s.c_str()) == 0 ? 0 : -1;
}

}  // namespace karvel::platform
