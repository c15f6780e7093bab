// karvel-chart: draws a price file with the calculations asked for into a
// PNG or SVG picture.
//
//   karvel-chart FILE -o chart.png|chart.svg [--from DATE] [--to DATE]
//                [--ma N,...] [--bb N,K] [--pivots L,R] [--envelope PCT]
//                [--triangles] [--patterns DEFFILE] [--trades TRADES.csv]
//                [--size WxH] [--style candles|ohlc|line] [--black]
//
// FILE is read with the bar loader (its layout found from its first lines).
// Dates are YYYYMMDD or YYYY-MM-DD; --from and --to keep the bars from the
// first day and to the end of the last day. The size is 1000x600 unless
// given (each side 100 to 16384). The colours, pens and fonts come from the
// settings file (the program's own, or KARVEL_SETTINGS): the chart defaults
// for a white background are written into it when it holds none yet (with
// --black, those for a black background). A volume pane is shown when the
// bars have volumes.
#pragma once

#include <string>

#include "apps/karvel-chart/ChartStudies.h"
#include "karvel/chart/CChart.h"

namespace karvel {

// Exit codes.
enum : int {
  kChartOk = 0,
  kChartUsage = 1,     // the command line is wrong
  kChartNoInput = 2,   // the price file, the pattern file or the trades file cannot be read
  kChartNoOutput = 3,  // the picture cannot be written
};

struct ChartRequest {
  std::string input;
  std::string output;
  int from = 0;  // YYYYMMDD; 0: from the first bar
  int to = 0;    // YYYYMMDD; 0: to the last bar
  ChartStudies studies;
  std::string tradesFile;
  int width = 1000;
  int height = 600;
  ChartBarStyle style = ChartBarStyle::Candles;
  bool black = false;
  bool help = false;
};

// Reads the arguments after the program's name. 0; kChartUsage with `error`.
int ParseChartArgs(int argc, const char* const* argv, ChartRequest& request, std::string& error);
// The text of --help.
std::string ChartUsage();
// Draws the chart of `request`: one of the exit codes, `report` a line on
// what was drawn, `error` why it failed.
int RunChart(const ChartRequest& request, std::string& report, std::string& error);

}  // namespace karvel
