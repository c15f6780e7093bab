// numpy.polyfit as the reference of the regression tests and benchmarks: the
// host's /usr/bin/python3 runs tests/calc/polyfit_oracle.py as a child
// process (on the host side under Wine as well).
#pragma once

#include <string>
#include <vector>

namespace karvel::test {

struct PolyfitWindow {
  int order = 1;
  std::vector<float> x;
  std::vector<float> y;
};

// Empty when numpy can be used; otherwise why not (the tests skip with it).
std::string PolyfitOracleMissing();
// The fitted values of numpy's fit of each window at its own x (empty for a
// fit numpy refused); `error` receives what went wrong when the child failed.
std::vector<std::vector<double>> PolyfitOracle(const std::vector<PolyfitWindow>& windows, std::string& error);
// Seconds numpy takes to fit every window `repeats` times (fits only, no
// start-up); negative when the child failed.
double PolyfitOracleSeconds(const std::vector<PolyfitWindow>& windows, int repeats, std::string& error);

}  // namespace karvel::test
