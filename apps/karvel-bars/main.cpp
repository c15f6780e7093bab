// karvel-bars: loads, converts and tests strategies over price bar files.
#include <cstdio>
#include <string>
#include <vector>

#include "apps/karvel-bars/BarsTool.h"
#include "karvel/bars/StrategyModule.h"
#include "karvel/platform/ExePath.h"

// Starts the tool, or serves as the child process for a strategy when the first argument is
// kStrategyChildCommand. Otherwise RunBarsTool fills io, and its two texts are printed once the
// command has ended.
int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty() && args[0] == karvel::kStrategyChildCommand) {
    return karvel::StrategyChildMain(std::vector<std::string>(args.begin() + 1, args.end()));
  }
  karvel::BarsToolIo io;
  io.childProgram = {karvel::platform::ExecutablePath()};
  const int rc = karvel::RunBarsTool(args, io);
  std::fputs(io.out.c_str(), stdout);
  std::fputs(io.err.c_str(), stderr);
  return rc;
}
