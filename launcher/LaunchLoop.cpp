#include "launcher/LaunchLoop.h"

#include <cstdarg>
#include <cstring>

#include "karvel/compat/FormatCheck.h"
#include "karvel/platform/Path.h"
#include "karvel/text/CTxt.h"
#include "launcher/LexorinPaths.h"

namespace karvel {

namespace {

constexpr int kPauseAtStartMs = 100;
constexpr int kMaxPasses = 10;
constexpr int kUpdateCode = 18;
constexpr int kMaxSwapTries = 10;
constexpr int kPauseBeforeSwapMs = 1000;

KARVEL_PRINTF(2, 3) void PrintLine(const LaunchHooks& h, const char* format, ...) {
  va_list args;
  va_start(args, format);
  CTxt line;
  line.FormatV(format, args);
  va_end(args);
  h.print(line);
}

// A path of the command line, quoted when a blank would split it.
std::string CommandPath(const char* path) {
  std::string native = platform::NativePath(path);
  if (native.find_first_of(" \t") != std::string::npos) native = "\"" + native + "\"";
  return native;
}

// The command that starts the jar with the runtime, in this system's paths.
std::string StartCommand() {
  return "<~@!" + CommandPath(lexorin::RuntimeProgram()) + " -jar " + CommandPath(lexorin::kJar);
}

// The new jar's file name, as the console lines name it.
const char* NewJarName() {
  const char* slash = std::strrchr(lexorin::kNewJar, '\\');
  return slash ? slash + 1 : lexorin::kNewJar;
}

bool Exists(const LaunchHooks& h, const char* path) { return h.getFileLength(path) >= 0; }

// A jar left aside by a swap that was cut short goes back into its place.
void RestoreAsideJar(const LaunchHooks& h) {
  if (!Exists(h, lexorin::kJar) && Exists(h, lexorin::kOldJar)) h.moveFile(lexorin::kOldJar, lexorin::kJar);
}

// One swap try: the old jar aside, the new one into its place, the old one
// back when that fails. True when the new jar is in place.
bool TrySwap(const LaunchHooks& h) {
  if (h.removeFile(lexorin::kOldJar, 1) < 0) return false;
  const bool hadJar = Exists(h, lexorin::kJar);
  if (hadJar && h.moveFile(lexorin::kJar, lexorin::kOldJar) != 0) return false;
  if (h.moveFile(lexorin::kNewJar, lexorin::kJar) != 0) {
    if (hadJar) h.moveFile(lexorin::kOldJar, lexorin::kJar);
    return false;
  }
  h.removeFile(lexorin::kOldJar, 1);
  h.removeFile(lexorin::kNewJarDigest, 1);
  return true;
}

// Enters the application folder, making it first when it is missing.
bool EnterAppFolder(const LaunchHooks& h) {
  if (h.setCurrentDir(lexorin::kAppFolder) == 0) return true;
  h.makeDirs(lexorin::kAppFolder, 0);
  return h.setCurrentDir(lexorin::kAppFolder) == 0;
}

}  // namespace

int RunLaunchLoop(const LaunchHooks& h) {
  if (!EnterAppFolder(h)) {
    PrintLine(h,
              "Lexorin not started: the application folder %s (%s) cannot be made or entered; "
              "check the rights on that folder and its parents\n",
              lexorin::kAppFolder, platform::NativePath(lexorin::kAppFolder).c_str());
    return kExitNoAppFolder;
  }
  h.sleep(kPauseAtStartMs);
  RestoreAsideJar(h);

  const std::string command = StartCommand();
  int status = 0;
  bool started = false;
  for (int pass = 1; pass <= kMaxPasses; ++pass) {
    if (!Exists(h, lexorin::RuntimeProgram())) {
      h.provisionRuntime();
      continue;
    }
    h.print("Starting Lexorin ...\n");
    h.setCurrentDir(lexorin::kAppFolderDos);
    status = h.runCommand(command.c_str(), 1);
    started = true;
    const int size = h.getFileLength(lexorin::kNewJar);
    PrintLine(h, "Exit=%d Size=%d New=%s\n", status, size, lexorin::kNewJar);
    if (status == kUpdateCode && size >= 0 && size <= kLeastNewJarSize)
      PrintLine(h, "update ignored: %s is %d bytes, at most 30,000,000\n", NewJarName(), size);
    if (status != kUpdateCode || size <= kLeastNewJarSize) return status;

    std::string why;
    if (h.checkDigest(lexorin::kNewJar, lexorin::kNewJarDigest, why) != 1) {
      PrintLine(h, "Update refused: %s\n", why.c_str());
      return status;
    }
    for (int attempt = 1; attempt <= kMaxSwapTries; ++attempt) {
      PrintLine(h, "Updating Lexorin(%d)...\n", attempt);
      h.sleep(kPauseBeforeSwapMs);
      if (!TrySwap(h)) continue;
      status = h.runCommand(command.c_str(), 1);
      PrintLine(h, "Launch after update (%d)...\n", status);
      break;
    }
  }
  if (!started) {
    PrintLine(h, "Lexorin not started: the runtime %s could not be provided\n", lexorin::RuntimeProgram());
    return kExitNoRuntime;
  }
  return status;
}

}  // namespace karvel
