/*
 * Hands windows of points to a numpy script and reads its answer back from a file. Run writes the
 * windows as text, starts the script in the mode named by its first argument and waits for it. The
 * public functions share Run and differ in how they read the text: as rows of fitted values, as
 * one number of seconds, or only as proof that numpy works.
 */
#include "support/PolyfitOracle.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/ServerProcess.h"
#include "support/TempDir.h"

namespace karvel::test {

namespace {

constexpr const char* kPython = "/usr/bin/python3";

std::string Script() { return std::string(KARVEL_SOURCE_DIR) + "/tests/calc/polyfit_oracle.py"; }

// Runs the script with `args` on the windows; the text of its output file.
bool Run(const std::vector<PolyfitWindow>& windows, const std::vector<std::string>& args, std::string& out,
         std::string& error) {
  TempDir dir;
  std::ostringstream in;
  char buf[32];
  for (const PolyfitWindow& w : windows) {
    in << w.order << ';';
    // Nine significant digits bring a float back exactly, so numpy fits the same values. The comma
    // expression fills buf before it is streamed. Order 1 with x {0, 1} and y {0, 1} gives the
    // line "1;0 1 ;0 1 ".
    for (float v : w.x) in << (std::snprintf(buf, sizeof buf, "%.9g ", v), buf);
    in << ';';
    for (float v : w.y) in << (std::snprintf(buf, sizeof buf, "%.9g ", v), buf);
    in << '\n';
  }
  const std::string inPath = dir.Write("windows.txt", in.str());
  const std::string outPath = dir.Sub("fitted.txt");
  // The mode goes before the two paths and the other arguments after them, so args must hold at
  // least the mode.
  std::vector<std::string> argv{kPython, Script(), args[0], inPath, outPath};
  argv.insert(argv.end(), args.begin() + 1, args.end());
  ServerProcess child(argv, {}, dir.Sub("python.log"));
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(300);
  while (child.Running() && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  out = ReadAll(outPath);
  if (out.empty()) {
    error =
        "numpy child gave no result (" + ReadAll(dir.Sub("python.log")) + "); check " + kPython + " and python3-numpy";
    return false;
  }
  return true;
}

}  // namespace

std::string PolyfitOracleMissing() {
  std::vector<PolyfitWindow> one{{1, {0, 1}, {0, 1}}};
  std::string out;
  std::string error;
  if (!Run(one, {"fit"}, out, error)) return error + " (install python3-numpy; scripts/install-deps does)";
  return "";
}

std::vector<std::vector<double>> PolyfitOracle(const std::vector<PolyfitWindow>& windows, std::string& error) {
  std::string text;
  std::vector<std::vector<double>> fitted;
  if (!Run(windows, {"fit"}, text, error)) return fitted;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::vector<double> row;
    std::istringstream values(line);
    // A "nan" is dropped but its row is still added, which keeps row i the answer to window i.
    for (std::string v; values >> v;)
      if (v != "nan") row.push_back(std::strtod(v.c_str(), nullptr));
    fitted.push_back(std::move(row));
  }
  // The rows that were read are returned even on a mismatch, so check error before indexing by
  // window.
  if (fitted.size() != windows.size())
    error = "numpy child answered " + std::to_string(fitted.size()) + " of " + std::to_string(windows.size()) + " fits";
  return fitted;
}

double PolyfitOracleSeconds(const std::vector<PolyfitWindow>& windows, int repeats, std::string& error) {
  std::string text;
  if (!Run(windows, {"time", std::to_string(repeats)}, text, error)) return -1;
  return std::strtod(text.c_str(), nullptr);
}

}  // namespace karvel::test
