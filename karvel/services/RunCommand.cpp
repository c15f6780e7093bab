#include "karvel/services/RunCommand.h"

#include <string>

#include "karvel/base/TextHelpers.h"
#include "karvel/platform/Env.h"
#include "karvel/platform/FileSystem.h"
#include "karvel/platform/MessageBox.h"
#include "karvel/platform/Path.h"
#include "karvel/platform/Process.h"
#include "karvel/platform/SysError.h"
#include "karvel/services/EditorBrowser.h"

namespace karvel {

namespace {

constexpr int kNotFound = 2;  // the "file not found" code of both systems

void ShowLaunchError(int code, const std::string& what) {
  std::string text =
      "File Launch Error (" + std::to_string(code) + ") in:\r\n" + what + "\r\n" + platform::SystemMessage(code);
  platform::MessageBox(text.c_str(), "RunCommand", platform::kMbOk);
}

bool Take(std::string& rest, char prefix) {
  if (rest.empty() || rest[0] != prefix) return false;
  rest.erase(0, 1);
  return true;
}

}  // namespace

int GetWinVersion() {
  const platform::OsVersion v = platform::GetOsVersion();
  if (auto os = platform::GetEnv("OS"); os && CompareText("WINDOWS_NT", os->substr(0, 100).c_str(), 2) == 0)
    return v.major * 100 + v.minor;
  if (v.ntFamily) return v.major * 100 + v.minor;
  if (v.major == 4 && v.minor == 10) return 9800;
  return 9500 + v.minor;
}

int RunCommand(const char* command, int showErrors) {
  if (!command) return -1;
  std::string rest = command;
  platform::LaunchSpec spec;
  bool direct = false;
  if (Take(rest, '^')) {
    // The editor rule: a direct start of the editor on the file, no prefixes after it.
    spec.args = EditorArguments(rest.c_str());
    direct = true;
    rest.clear();
  }
  if (!direct) {
    if (Take(rest, '<')) spec.wait = true;
    if (Take(rest, '#')) spec.fullScreen = spec.shareConsole = true;
    if (Take(rest, '~')) spec.showMode = platform::kShowMinimized;
    if (Take(rest, '@')) {
      spec.fullScreen = false;
      spec.shareConsole = true;
    }
    direct = Take(rest, '!');
    if (direct) {
      spec.args = platform::SplitCommandLine(rest);
      if (!spec.args.empty() && spec.args[0].find_first_of("/\\:") != std::string::npos)
        spec.args[0] = platform::NativePath(spec.args[0].c_str());
    } else {
      if (GetWinVersion() >= 9000) return OpenWithBrowser(rest.c_str(), spec.wait ? 1 : 0);
      const std::string target = platform::NativePath(rest.c_str());
      if (!platform::PathExists(rest.c_str())) {
        ShowLaunchError(kNotFound, rest);
        return -1;
      }
      spec.args = platform::OpenerArgs(target);
    }
  }
  int exitCode = 1;
  const int rc = platform::Launch(spec, exitCode);
  if (rc != 0) {
    if (showErrors == 1) ShowLaunchError(rc, platform::JoinCommandLine(spec.args));
    return -rc;
  }
  return spec.wait ? exitCode : 1;
}

}  // namespace karvel
