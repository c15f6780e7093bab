// The launch and update loop of the application Lexorin.
//
// LaunchLoop makes the application folder current, provisions the Java
// runtime when its program is missing, starts the application's jar with it
// and waits. When the application ends with the update code 18 and has left
// a new jar of more than 30,000,000 bytes whose SHA-256 digest matches the
// digest file beside it (and, with the setting UpdatePublicKey, whose
// signature beside it is valid: UpdateSignature.h), the new jar is swapped in and the application runs
// again; at most 10 passes. Console lines go to standard output.
//
// The swap never leaves the folder without a jar: the old jar is moved aside,
// the new one moved into its place, and the old one put back when that move
// fails; only after a successful move is the old jar removed. A runtime that
// is never provided in any pass ends the process with kExitNoRuntime and a
// console line that names the missing program.
//
// The application folder is made when it cannot be made current at start;
// when it still cannot, the loop says so on one line (with the folder's
// path on this system) and ends with kExitNoAppFolder before anything is
// provisioned or started, so that nothing is ever written elsewhere. On
// POSIX systems without any home folder (no HOME and none in the password
// database, so the drive root has nowhere to be) it ends the same way, with
// a line saying so.
#pragma once

#include <functional>
#include <string>

namespace karvel {

// Exit code when no pass found the runtime program, so nothing was started.
inline constexpr int kExitNoRuntime = 3;
// Exit code when the application folder could neither be entered nor made.
inline constexpr int kExitNoAppFolder = 4;
// The least size of a new jar: one of this size or less is no update.
inline constexpr int kLeastNewJarSize = 30000000;

// The calls the loop makes outside itself. SystemLaunchHooks() fills them
// with the system's; tests fill them with fakes. Paths are library paths.
struct LaunchHooks {
  std::function<int(const char* folder)> setCurrentDir;            // 0 on success
  std::function<int(const char* path, int parentsOnly)> makeDirs;  // MakeDirs
  std::function<void(int ms)> sleep;
  std::function<int(const char* path)> getFileLength;  // -1 when missing
  std::function<void()> provisionRuntime;
  std::function<int(const char* command, int showErrors)> runCommand;
  std::function<int(const char* path, int resetAttributes)> removeFile;  // < 0 on failure
  std::function<int(const char* from, const char* to)> moveFile;         // 0; fails when `to` exists
  // 1 when `file` matches the digest in `digestFile`; else 0 with the reason.
  std::function<int(const char* file, const char* digestFile, std::string& why)> checkDigest;
  // 1 when `file` may be taken as far as its signature goes (no public key
  // is configured, or its signature beside it is valid); else 0 with the
  // reason.
  std::function<int(const char* file, std::string& why)> checkSignature;
  std::function<void(const char* text)> print;  // one console line
};

// The system's calls: RunCommand, GetFileLength, RemoveFile, the platform's
// current folder, move and sleep, ProvisionRuntime, stdout (flushed).
LaunchHooks SystemLaunchHooks();

// Runs the loop with `hooks` and returns the exit code the process ends with.
int RunLaunchLoop(const LaunchHooks& hooks);

// The entry point's loop: RunLaunchLoop with the system's calls, then ends
// the process with its result. Reads no command line; never returns.
[[noreturn]] void LaunchLoop();

}  // namespace karvel
