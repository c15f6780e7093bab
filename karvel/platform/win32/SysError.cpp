#include "karvel/platform/SysError.h"

#include <windows.h>

namespace karvel::platform {

int LastError() { return static_cast<int>(::GetLastError()); }
void SetLastError(int code) { ::SetLastError(static_cast<DWORD>(code)); }
int AccessDeniedCode() { return ERROR_ACCESS_DENIED; }
int AlreadyExistsCode() { return ERROR_FILE_EXISTS; }

std::string SystemMessage(int code) {
  char buf[1000];
  DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, static_cast<DWORD>(code), 0, buf, sizeof buf, nullptr);
  return n ? std::string(buf, n) : std::string();
}

}  // namespace karvel::platform
