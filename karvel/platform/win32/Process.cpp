#include "karvel/platform/Process.h"

#include <windows.h>

namespace karvel::platform {

namespace {

// Starts the program of `spec`: 0 with `pi` filled, or the error code.
int Start(const LaunchSpec& spec, PROCESS_INFORMATION& pi) {
  if (spec.args.empty() || spec.args[0].empty()) return ERROR_FILE_NOT_FOUND;
  std::string line = JoinCommandLine(spec.args);
  STARTUPINFOA si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESHOWWINDOW | (spec.fullScreen ? STARTF_RUNFULLSCREEN : 0);
  si.wShowWindow = static_cast<WORD>(spec.showMode);
  const DWORD flags = NORMAL_PRIORITY_CLASS | (spec.shareConsole ? 0 : DETACHED_PROCESS);
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, flags, nullptr, nullptr, &si, &pi))
    return static_cast<int>(GetLastError());
  return 0;
}

int ExitCodeOf(HANDLE process) {
  DWORD code = 0;
  return GetExitCodeProcess(process, &code) ? static_cast<int>(code) : 1;
}

}  // namespace

int Launch(const LaunchSpec& spec, int& exitCode) {
  exitCode = 1;
  PROCESS_INFORMATION pi{};
  if (const int rc = Start(spec, pi); rc != 0) return rc;
  if (spec.wait) {
    // The end of the process ends the wait, whatever its exit code.
    WaitForSingleObject(pi.hProcess, INFINITE);
    exitCode = ExitCodeOf(pi.hProcess);
  }
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return 0;
}

int LaunchWait(const LaunchSpec& spec, int timeoutMs, int& exitCode, bool& timedOut) {
  exitCode = 1;
  timedOut = false;
  PROCESS_INFORMATION pi{};
  if (const int rc = Start(spec, pi); rc != 0) return rc;
  if (WaitForSingleObject(pi.hProcess, timeoutMs > 0 ? static_cast<DWORD>(timeoutMs) : INFINITE) == WAIT_TIMEOUT) {
    timedOut = true;
    TerminateProcess(pi.hProcess, 1);
    WaitForSingleObject(pi.hProcess, INFINITE);
  } else {
    exitCode = ExitCodeOf(pi.hProcess);
  }
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return 0;
}

OsVersion GetOsVersion() {
  OSVERSIONINFOA v{};
  v.dwOSVersionInfoSize = sizeof v;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  GetVersionExA(&v);
#pragma GCC diagnostic pop
  return OsVersion{static_cast<int>(v.dwMajorVersion), static_cast<int>(v.dwMinorVersion),
                   v.dwPlatformId == VER_PLATFORM_WIN32_NT};
}

std::vector<std::string> OpenerArgs(const std::string& path) { return {"cmd", "/C", path}; }

std::vector<std::string> DefaultBrowser() { return {}; }

std::string DefaultEditor() { return "NOTEPAD"; }

bool RegisteredBrowserCommand(std::string& command) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Classes\\http\\shell\\open\\command", 0, KEY_READ | KEY_WOW64_32KEY,
                    &key) != ERROR_SUCCESS)
    return false;
  char buf[1002] = {};
  DWORD size = 1001;
  DWORD type = 0;
  const LONG rc = RegQueryValueExA(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(buf), &size);
  RegCloseKey(key);
  if (rc != ERROR_SUCCESS) return false;
  buf[size < 1001 ? size : 1001] = '\0';
  command = buf;
  return true;
}

}  // namespace karvel::platform
