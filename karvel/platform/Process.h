// Starting programs.
//
// A program is given as an argument vector; SplitCommandLine turns a Windows
// command line into one by the Windows rules, and JoinCommandLine quotes a
// vector back so that those rules give it again. Nothing goes through a
// shell. Children started without waiting are reaped, never left as zombies.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace karvel::platform {

// Window states of the Windows start-up information.
enum : int { kShowNormal = 5, kShowMinimized = 6 };

struct LaunchSpec {
  std::vector<std::string> args;  // program first; searched on the PATH when it has no folder
  bool wait = false;              // wait for the end and give the exit code
  bool shareConsole = false;      // false: no console (on POSIX standard streams go to the null device)
  bool fullScreen = false;
  int showMode = kShowNormal;
};

// Starts the program. 0 when it started (with `exitCode` its exit code when
// waiting, 1 when that cannot be read, as for a program killed by a
// signal), or the system's error code when it could not be started.
int Launch(const LaunchSpec& spec, int& exitCode);

// Starts the program and waits for its end, at most `timeoutMs` (0: no
// limit; `spec.wait` is not looked at). A program still running then is
// ended (on POSIX systems with its process group when it has one of its
// own) and `timedOut` set. 0 when it started, with `exitCode` as for
// Launch; or the system's error code when it could not be started.
int LaunchWait(const LaunchSpec& spec, int timeoutMs, int& exitCode, bool& timedOut);

// Arguments of a command line by the Windows rules: blanks and tabs separate;
// the program name ends at the first blank or runs between quotes; in later
// arguments quotes group, 2n backslashes before a quote give n and the quote
// groups, 2n+1 give n and a literal quote, "" inside quotes is a literal quote.
std::vector<std::string> SplitCommandLine(std::string_view line);
// A command line that SplitCommandLine turns back into `args`.
std::string JoinCommandLine(const std::vector<std::string>& args);

// Windows version, and whether it is of the NT family; {0, 0, true} elsewhere.
struct OsVersion {
  int major = 0;
  int minor = 0;
  bool ntFamily = true;
};
OsVersion GetOsVersion();

// The argument vector that opens `path` (a file or folder, system form) in
// the program the desktop associates with it: the program in KARVEL_OPENER,
// else xdg-open, on POSIX systems; the command interpreter on Windows.
std::vector<std::string> OpenerArgs(const std::string& path);

// The program that opens addresses when no browser is configured (the
// opener above on POSIX systems); empty where there is none (Windows).
std::vector<std::string> DefaultBrowser();
// The program that opens files given for editing when none is configured.
std::string DefaultEditor();
// The command the desktop registers for opening http addresses (the
// registry's default value of Software\Classes\http\shell\open\command
// under the local machine, 32-bit view); false where there is none.
bool RegisteredBrowserCommand(std::string& command);

}  // namespace karvel::platform
