/*
 * Runs a Python script as a child process and turns what it writes into text or bars. Data goes
 * through files: PandasResample writes the bars to a folder of its own, RunBarsScript waits for
 * the child and reads the output file, and the text is parsed line by line into a new CBarSet.
 * PandasMissing sends a single bar down this same path, so a usable answer covers the interpreter,
 * the script and the parsing.
 */
#include "support/PandasOracle.h"

#include <chrono>
#include <sstream>
#include <thread>

#include "karvel/bars/BarFile.h"
#include "support/ServerProcess.h"
#include "support/TempDir.h"

namespace karvel::test {

namespace {
constexpr const char* kPython = "/usr/bin/python3";
}  // namespace

std::string RunBarsScript(const std::string& script, const std::vector<std::string>& args, const std::string& outPath,
                          std::string& error) {
  TempDir dir;
  std::vector<std::string> argv{kPython, std::string(KARVEL_SOURCE_DIR) + "/tests/bars/" + script};
  argv.insert(argv.end(), args.begin(), args.end());
  // Declared after dir and so destroyed before it: a child still running at the deadline is
  // stopped while the folder of its log still exists.
  ServerProcess child(argv, {}, dir.Sub("python.log"));
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(300);
  while (child.Running() && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  std::string out = ReadAll(outPath);
  // Success is judged by the output text alone; no exit status is looked at.
  if (out.empty()) {
    error =
        script + " gave no result (" + ReadAll(dir.Sub("python.log")) + "); check " + kPython + " and python3-pandas";
  }
  return out;
}

std::string PandasMissing() {
  TempDir dir;
  CBarSet one;
  CNVXDateTime t;
  t.SetDT(20240102, 0);
  one.Add(t, 1, 1, 1, 1);
  std::string error;
  PandasResample(one, "1D", 0, error);
  return error.empty() ? "" : error + " (install python3-pandas; scripts/install-deps does)";
}

CBarSet PandasResample(const CBarSet& bars, const std::string& rule, int sessionStart, std::string& error) {
  TempDir dir;
  const std::string in = dir.Write("bars.csv", BarFileText(bars));
  const std::string out = dir.Sub("resampled.txt");
  const std::string text =
      RunBarsScript("pandas_oracle.py", {"resample", in, out, rule, std::to_string(sessionStart)}, out, error);
  CBarSet result;
  std::istringstream lines(text);
  // With empty text the loop does not run and the set comes back empty, so callers tell failure by
  // error.
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::string when;
    std::getline(fields, when, ',');
    CNVXDateTime t;
    t.SetDT64(when.c_str());
    double v[kBarFieldCount] = {};
    for (double& x : v) {
      std::string f;
      std::getline(fields, f, ',');
      x = std::stod(f);
    }
    result.Add(t, static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]),
               static_cast<float>(v[3]), static_cast<float>(v[4]), static_cast<float>(v[5]));
  }
  return result;
}

}  // namespace karvel::test
