#include "karvel/platform/SysError.h"

#include <cerrno>
#include <cstring>
#include <type_traits>

namespace karvel::platform {

int LastError() { return errno; }
void SetLastError(int code) { errno = code; }
int AccessDeniedCode() { return EACCES; }
int AlreadyExistsCode() { return EEXIST; }

std::string SystemMessage(int code) {
  if (code == 0) return "Success\n";
  char buf[1000];
  buf[0] = 0;
  // The GNU and the XSI forms differ; both are handled.
  auto r = strerror_r(code, buf, sizeof buf);
  const char* msg = nullptr;
  if constexpr (std::is_same_v<decltype(r), char*>) {
    msg = r;
  } else {
    msg = (r == decltype(r){}) ? buf : nullptr;
  }
  if (!msg || !*msg || std::strncmp(msg, "Unknown error", 13) == 0) return {};
  // Like the Windows system messages, the text ends in a line break.
  return std::string(msg) + "\n";
}

}  // namespace karvel::platform
