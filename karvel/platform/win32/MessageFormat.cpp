#include "karvel/platform/MessageFormat.h"

#include <windows.h>

namespace karvel::platform {

bool FormatInserts(const char* fmt, va_list args, std::string& out) {
  out.clear();
  if (!fmt) return false;
  char* buf = nullptr;
  va_list ap;
  va_copy(ap, args);
  DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ALLOCATE_BUFFER, fmt, 0, 0,
                           reinterpret_cast<LPSTR>(&buf), 0, &ap);
  va_end(ap);
  if (n == 0 || !buf) {
    if (buf) LocalFree(buf);
    return false;
  }
  out.assign(buf, n);
  LocalFree(buf);
  return true;
}

}  // namespace karvel::platform
