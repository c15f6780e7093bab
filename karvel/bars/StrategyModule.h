// Strategy modules: loading one and running it over bars, in this process
// or in a child process that a crash or a hang cannot take down with it.
//
// A run in a child starts `program` (an argument vector; a program whose
// main hands its arguments after the first to StrategyChildMain when the
// first is kStrategyChildCommand: karvel-bars does) with the bars written
// to a file in `workFolder`, and reads back the result file the child
// writes there (bars/StrategyResultFile.h); both files are removed at the
// end. A child that runs past HarnessOptions::timeLimitMs is ended
// (kHarnessTimedOut); one that ends without a whole result file crashed
// (kHarnessCrashed), the exit code named in the message.
#pragma once

#include <string>
#include <vector>

#include "karvel/Export.h"
#include "karvel/bars/CBarSet.h"
#include "karvel/bars/StrategyHarness.h"

namespace karvel {

inline constexpr const char* kStrategyChildCommand = "strategy-child";

// Loads the module at `modulePath` (an absolute path) and runs it over
// `bars`; the status, as RunStrategy gives it, or kHarnessNoStrategy when the
// module cannot be loaded or lacks KARVEL_STRATEGY_ENTRY.
KARVEL_API int RunStrategyModule(const CBarSet& bars, const char* modulePath, const HarnessOptions& options,
                                 HarnessResult& result);

// The same in a child process of `program`; the status.
KARVEL_API int RunStrategyInChild(const std::vector<std::string>& program, const CBarSet& bars, const char* modulePath,
                                  const HarnessOptions& options, const std::string& workFolder, HarnessResult& result);

// The child's side, given the arguments after kStrategyChildCommand: bar
// file, module, result file, cost, slippage, parameters. Writes the result
// file; returns the exit code: 0 when the result file was written, else 2.
KARVEL_API int StrategyChildMain(const std::vector<std::string>& args);

}  // namespace karvel
