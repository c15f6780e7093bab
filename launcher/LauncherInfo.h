// What the launcher answers on its command line without doing anything else.
//
// The launcher reads no command line for its work. Only "--help" (also
// "-h", "/?") and "--version", alone, are answered, on standard output,
// before anything else runs: no settings file, log folder or application
// folder is touched. Any other argument is refused the same way: a line
// naming it and the usage on standard error, and exit code kExitUsage. (An
// argument is never ignored: a mistyped "--help" must not start a launch.)
#pragma once

#include <string>

namespace karvel {

// The text for the first argument `arg`, or "" when the launcher should run
// as usual (no argument, or one it does not answer).
std::string LauncherInfo(const char* arg);

// Exit code for a command line the launcher does not take.
inline constexpr int kExitUsage = 2;

// What the command line `args` (without the program name) asks for: -1 to
// launch as usual (no argument), else the exit code to end with at once,
// `out` and `err` holding the text for standard output and standard error.
int AnswerCommandLine(int argc, const char* const* args, std::string& out, std::string& err);
}  // namespace karvel
