// The launch loop with the system's calls: the executable's entry.
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "karvel/base/FileHelpers.h"
#include "karvel/base/FileQuery.h"
#include "karvel/base/Settings.h"
#include "karvel/platform/Clock.h"
#include "karvel/platform/FileSystem.h"
#include "karvel/services/RunCommand.h"
#include "launcher/FileDigest.h"
#include "launcher/LaunchLoop.h"
#include "launcher/LexorinPaths.h"
#include "launcher/ProvisionRuntime.h"
#include "launcher/UpdateSignature.h"

namespace karvel {

LaunchHooks SystemLaunchHooks() {
  LaunchHooks h;
  h.setCurrentDir = &platform::SetCurrentDir;
  h.makeDirs = &MakeDirs;
  h.sleep = &platform::SleepMillis;
  h.getFileLength = &GetFileLength;
  // One run of provisioning over all passes of the loop.
  h.provisionRuntime = [run = std::make_shared<ProvisionRun>()] { ProvisionRuntime(*run); };
  h.runCommand = [](const char* command, int showErrors) {
    std::fflush(stdout);
    return RunCommand(command, showErrors);
  };
  h.removeFile = &RemoveFile;
  h.moveFile = &platform::MoveFileNoReplace;
  h.checkDigest = &CheckFileDigestFile;
  h.checkSignature = [](const char* file, std::string& why) {
    char value[1001] = {};
    ReadIniText("INTERNET", "UpdatePublicKey", "", value, sizeof value);
    if (std::string(value).find_first_not_of(" \t") == std::string::npos) return 1;
    return CheckUpdateSignature(file, lexorin::kNewJarSignature, value, lexorin::SettingsFile(), why);
  };
  h.print = [](const char* text) {
    std::fputs(text, stdout);
    std::fflush(stdout);
  };
  return h;
}

void LaunchLoop() {
  // The hooks are a temporary destroyed at the end of this statement. That matters because
  // std::exit does not unwind the stack.
  const int status = RunLaunchLoop(SystemLaunchHooks());
  std::fflush(stdout);
  std::exit(status);
}

}  // namespace karvel
