// karvel-bars: the command-line tool over the bar layer. The commands and
// their options are in the text of `karvel-bars --help` (BarsToolHelp).
//
// Exit codes: 0 done; 1 a usage error (unknown command or option, a value
// that cannot be read); 2 the bar file not read; 3 an output file not
// written; 4 the strategy did not run to its end (the summary of what ran
// is still printed and written).
#pragma once

#include <string>
#include <vector>

namespace karvel {

enum : int { kBarsExitOk = 0, kBarsExitUsage = 1, kBarsExitInput = 2, kBarsExitOutput = 3, kBarsExitStrategy = 4 };

struct BarsToolIo {
  std::string out;  // what goes to standard output
  std::string err;  // what goes to standard error
  // The program that runs a strategy in a child process (karvel-bars itself).
  std::vector<std::string> childProgram;
};

std::string BarsToolHelp();

// Runs the command of `args` (the arguments after the program's name).
int RunBarsTool(const std::vector<std::string>& args, BarsToolIo& io);

}  // namespace karvel
