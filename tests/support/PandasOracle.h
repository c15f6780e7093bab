// The Python references of the bar tests: pandas for resampling (and the
// loading benchmark), a simulation of the sample strategy. The host's
// /usr/bin/python3 runs the scripts of tests/bars/ as child processes (on
// the host side under Wine as well).
#pragma once

#include <string>
#include <vector>

#include "karvel/bars/CBarSet.h"

namespace karvel::test {

// Empty when pandas can be used; otherwise why not (the tests skip with it).
std::string PandasMissing();

// Runs the Python script `script` of tests/bars/ with `args`, which name
// `outPath` as its output file; the output's text, or "" with `error` set.
std::string RunBarsScript(const std::string& script, const std::vector<std::string>& args, const std::string& outPath,
                          std::string& error);

// pandas' resampling of `bars` with `rule` and the session start: one bar
// per period. `error` says what went wrong when the child failed.
CBarSet PandasResample(const CBarSet& bars, const std::string& rule, int sessionStart, std::string& error);

}  // namespace karvel::test
