#include "karvel/platform/Host.h"

#include <windows.h>

namespace karvel::platform {

std::string HostName() {
  char buf[MAX_COMPUTERNAME_LENGTH + 2] = {};
  DWORD n = sizeof buf;
  if (!GetComputerNameA(buf, &n)) return {};
  return std::string(buf, n);
}

int ProcessId() { return static_cast<int>(GetCurrentProcessId()); }

}  // namespace karvel::platform
