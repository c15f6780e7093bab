// What the launcher answers on its command line without doing anything else.
//
// The launcher reads no command line for its work. Only "--help" (also
// "-h", "/?") and "--version" as the first argument are answered, on
// standard output, before anything else runs: no settings file, log folder
// or application folder is touched. Every other argument is ignored.
#pragma once

#include <string>

namespace karvel {

// The text for the first argument `arg`, or "" when the launcher should run
// as usual (no argument, or one it does not answer).
std::string LauncherInfo(const char* arg);

}  // namespace karvel
