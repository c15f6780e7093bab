/*
 * Starts child programs through posix_spawnp, collects their exit status and names the command
 * that opens files. Launch and LaunchWait share Spawn for the start and differ in how they wait:
 * in the background, without limit, or up to a deadline. Both return 0 once the child has started,
 * otherwise the spawn error code. How the child ended shows only in `exitCode`, which is 1 until a
 * real status replaces it.
 */
#include "karvel/platform/Process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <thread>

#include "karvel/platform/Env.h"

extern char** environ;

namespace karvel::platform {

namespace {

// A child ended by a signal has no exit code of its own and counts as 1.
int ExitCodeOf(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : 1; }

// Blocks until the child ends; a wait interrupted by a signal (EINTR) starts again. On -1 `status`
// holds nothing to decode.
int WaitFor(pid_t pid, int& status) {
  for (;;) {
    const pid_t r = ::waitpid(pid, &status, 0);
    if (r == pid) return 0;
    if (r < 0 && errno != EINTR) return -1;
  }
}

// Spawn attributes and file actions, released at the end of the scope.
struct SpawnSetup {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  SpawnSetup() {
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attr);
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;
};

// Starts the program of `spec`: 0 with `pid` set, or the error code.
int Spawn(const LaunchSpec& spec, pid_t& pid) {
  if (spec.args.empty() || spec.args[0].empty()) return ENOENT;
  std::vector<char*> argv;
  argv.reserve(spec.args.size() + 1);
  // The pointers lead into the strings of `spec.args`, so `spec` must stay unchanged until the
  // spawn call returns.
  for (const std::string& a : spec.args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  SpawnSetup setup;
  if (!spec.shareConsole) {
    posix_spawn_file_actions_addopen(&setup.actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&setup.actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&setup.actions, 2, "/dev/null", O_WRONLY, 0);
    // Its own process group, as a detached program has no console of ours.
    posix_spawnattr_setflags(&setup.attr, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&setup.attr, 0);
  }
  return ::posix_spawnp(&pid, argv[0], &setup.actions, &setup.attr, argv.data(), environ);
}

}  // namespace

int Launch(const LaunchSpec& spec, int& exitCode) {
  exitCode = 1;
  pid_t pid = 0;
  if (const int rc = Spawn(spec, pid); rc != 0) return rc;
  if (spec.wait) {
    int status = 0;
    if (WaitFor(pid, status) == 0) exitCode = ExitCodeOf(status);
    return 0;
  }
  // Reap the child when it ends, so it never lingers as a zombie.
  std::thread([pid] {
    int status = 0;
    WaitFor(pid, status);
  }).detach();
  return 0;
}

int LaunchWait(const LaunchSpec& spec, int timeoutMs, int& exitCode, bool& timedOut) {
  exitCode = 1;
  timedOut = false;
  pid_t pid = 0;
  if (const int rc = Spawn(spec, pid); rc != 0) return rc;
  int status = 0;
  if (timeoutMs > 0) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      const pid_t r = ::waitpid(pid, &status, WNOHANG);
      if (r == pid) {
        exitCode = ExitCodeOf(status);
        return 0;
      }
      // The status cannot be had, yet the child did start: the result is 0 with `exitCode` still
      // 1.
      if (r < 0 && errno != EINTR) return 0;
      if (std::chrono::steady_clock::now() >= end) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    timedOut = true;
    // A child without a console of ours leads a process group of its own.
    ::kill(spec.shareConsole ? pid : -pid, SIGKILL);
  }
  // Also reaps a killed child, whose `exitCode` stays 1. A `timeoutMs` of 0 or less comes straight
  // here and waits without limit.
  if (WaitFor(pid, status) == 0 && !timedOut) exitCode = ExitCodeOf(status);
  return 0;
}

OsVersion GetOsVersion() { return OsVersion{}; }

std::vector<std::string> DefaultBrowser() {
  auto opener = GetEnv("KARVEL_OPENER");
  // The variable may carry arguments, so it is split into words here, while DefaultEditor hands it
  // back whole.
  return SplitCommandLine(opener && !opener->empty() ? *opener : "xdg-open");
}

std::vector<std::string> OpenerArgs(const std::string& path) {
  std::vector<std::string> args = DefaultBrowser();
  args.push_back(path);
  return args;
}

std::string DefaultEditor() {
  auto opener = GetEnv("KARVEL_OPENER");
  return opener && !opener->empty() ? *opener : "xdg-open";
}

bool RegisteredBrowserCommand(std::string&) { return false; }

}  // namespace karvel::platform
