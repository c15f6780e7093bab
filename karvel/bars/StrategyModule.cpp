/*
 * Runs a strategy from a shared library, either in this process or in a child process.
 * RunStrategyInChild saves the bars to a file and starts the program; StrategyChildMain, on the
 * other side, loads them, runs the module through RunStrategyModule and saves the result as text,
 * which the parent reads back. The argument list, the two files and the exit code are what passes
 * between them, so both sides must change together.
 */
#include "karvel/bars/StrategyModule.h"

#include <charconv>
#include <memory>

#include "karvel/bars/BarFile.h"
#include "karvel/bars/StrategyResultFile.h"
#include "karvel/bars/detail/BarText.h"
#include "karvel/bars/detail/ReadBytes.h"
#include "karvel/platform/DynLib.h"
#include "karvel/platform/FileSystem.h"
#include "karvel/platform/Process.h"
#include "karvel/platform/ReplacementFile.h"

namespace karvel {

namespace {

std::string NumberText(double v) {
  std::string text;
  detail::AppendNumber(text, ' ', v);
  return text.substr(1);
}

bool ReadDouble(const std::string& s, double& v) {
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // The number must use up the whole text: "1.5x" is refused.
  return ec == std::errc() && end == s.data() + s.size();
}

}  // namespace

int RunStrategyModule(const CBarSet& bars, const char* modulePath, const HarnessOptions& options,
                      HarnessResult& result) {
  result = HarnessResult();
  // Declared before the calls are used so that it is freed after them: the strategy's functions
  // live in the module and are needed until RunStrategy returns.
  const std::unique_ptr<void, void (*)(void*)> module(platform::LoadModuleAt(modulePath), platform::FreeModule);
  const std::string name = modulePath ? modulePath : "(null)";
  if (!module) {
    result.status = kHarnessNoStrategy;
    result.message = "cannot load " + name + ": " + platform::ModuleError();
    return result.status;
  }
  const auto entry = reinterpret_cast<KarvelStrategyEntry>(platform::ModuleSymbol(module.get(), KARVEL_STRATEGY_ENTRY));
  const KarvelStrategyCalls* calls = entry ? entry() : nullptr;
  if (!calls) {
    result.status = kHarnessNoStrategy;
    result.message = name + " is no strategy: no " + KARVEL_STRATEGY_ENTRY + " table";
    return result.status;
  }
  return RunStrategy(bars, *calls, options, result);
}

int RunStrategyInChild(const std::vector<std::string>& program, const CBarSet& bars, const char* modulePath,
                       const HarnessOptions& options, const std::string& workFolder, HarnessResult& result) {
  result = HarnessResult();
  const std::string barFile = workFolder + "/strategy-bars.csv";
  const std::string resultFile = workFolder + "/strategy-result.txt";
  std::string error;
  // A file left by an earlier run would otherwise pass for this child's result.
  platform::RemoveFileIfPresent(resultFile.c_str());
  if (SaveBarFile(barFile.c_str(), bars, error) != 0) {
    result.status = kHarnessNoBars;
    result.message = error;
    return result.status;
  }
  platform::LaunchSpec spec;
  spec.args = program;
  // StrategyChildMain reads these by position, from the bar file at 0 to the parameters at 5; the
  // command in front is not part of its list.
  for (const std::string& a : {std::string(kStrategyChildCommand), barFile, std::string(modulePath ? modulePath : ""),
                               resultFile, NumberText(options.cost), NumberText(options.slippage), options.params})
    spec.args.push_back(a);
  int exitCode = 0;
  bool timedOut = false;
  const int rc = platform::LaunchWait(spec, options.timeLimitMs, exitCode, timedOut);
  std::string text;
  // The return value is not needed: a failed read leaves the text empty, and ReadHarnessResult
  // decides below.
  detail::ReadBytes(resultFile.c_str(), text);
  platform::RemoveFileIfPresent(barFile.c_str());
  platform::RemoveFileIfPresent(resultFile.c_str());
  if (rc != 0) {
    result.status = kHarnessCrashed;
    result.message =
        "cannot start " + (program.empty() ? std::string() : program[0]) + " (system error " + std::to_string(rc) + ")";
  } else if (timedOut) {
    result = HarnessResult();
    result.status = kHarnessTimedOut;
    result.message = "the strategy ran past the limit of " + std::to_string(options.timeLimitMs) + " ms and was ended";
  } else if (ReadHarnessResult(text, result, error) != 0) {
    // Clears whatever a broken-off parse may have filled in before setting the status.
    result = HarnessResult();
    result.status = kHarnessCrashed;
    result.message =
        "the strategy's process ended with exit code " + std::to_string(exitCode) + " and no result (" + error + ")";
  }
  return result.status;
}

int StrategyChildMain(const std::vector<std::string>& args) {
  if (args.size() != 6) return 2;
  HarnessOptions options;
  if (!ReadDouble(args[3], options.cost) || !ReadDouble(args[4], options.slippage)) return 2;
  options.params = args[5];
  CBarSet bars;
  BarLoadReport report;
  HarnessResult result;
  // A load failure is still saved as a result, so the parent gets its reason and not a bare exit
  // code.
  if (LoadBarFile(args[0].c_str(), bars, report) != kBarLoadOk) {
    result.status = kHarnessNoBars;
    result.message = report.error;
  } else {
    RunStrategyModule(bars, args[1].c_str(), options, result);
  }
  std::string failure;
  // 0 says only that the file was written; how the run went is in the status inside it.
  return platform::ReplacementFile::Save(args[2].c_str(), HarnessResultText(result), failure) == 0 ? 0 : 2;
}

}  // namespace karvel
