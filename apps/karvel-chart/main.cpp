// karvel-chart: draws a price file into a PNG or SVG picture (see
// ChartCommand.h).
#include <cstdio>
#include <string>

#include "apps/karvel-chart/ChartCommand.h"

// Errors and the closing report go to stderr; main itself writes only the help text to stdout. A
// parse failure exits with kChartUsage whatever code the parser gave, while a failed run passes
// its own code on.
int main(int argc, char** argv) {
  karvel::ChartRequest request;
  std::string error;
  if (karvel::ParseChartArgs(argc - 1, argv + 1, request, error) != karvel::kChartOk) {
    std::fprintf(stderr, "karvel-chart: %s\n", error.c_str());
    return karvel::kChartUsage;
  }
  if (request.help) {
    std::fputs(karvel::ChartUsage().c_str(), stdout);
    return karvel::kChartOk;
  }
  std::string report;
  const int result = karvel::RunChart(request, report, error);
  if (result != karvel::kChartOk) {
    std::fprintf(stderr, "karvel-chart: %s\n", error.c_str());
    return result;
  }
  std::fprintf(stderr, "%s\n", report.c_str());
  return karvel::kChartOk;
}
