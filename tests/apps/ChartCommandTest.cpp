/*
 * Checks the chart command from its argument list to the finished picture. The argument tests pass
 * a list to ParseChartArgs and compare the filled request, or the usage error, with what is
 * expected. The others share a fixture that writes a made-up wave of prices into a temporary
 * folder and points the settings and application folder variables there; they either run the whole
 * command through RunChart or load the bars and add studies to a CChart directly. In the second
 * way, tracks and marks can be compared with values worked out from the closes.
 */
#include "apps/karvel-chart/ChartCommand.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "karvel/bars/BarFile.h"
#include "karvel/base/Settings.h"
#include "karvel/platform/Canvas.h"
#include "karvel/platform/Seams.h"
#include "support/TempDir.h"

namespace karvel {
namespace {

// The list holds the arguments alone: its first element is already a real argument, with no
// program name before it.
int Parse(std::vector<const char*> args, ChartRequest& request, std::string& error) {
  return ParseChartArgs(static_cast<int>(args.size()), args.data(), request, error);
}

TEST(ChartCommandArgs, ReadsEveryOption) {
  ChartRequest r;
  std::string error;
  // The dates come with and without dashes, and both end up as one yyyymmdd number: 2026-01-05 is
  // read as 20260105.
  ASSERT_EQ(
      Parse({"prices.csv", "-o",     "out.svg",  "--from",  "2026-01-05", "--to", "20260630",    "--ma",       "20,50",
             "--bb",       "20,2.5", "--pivots", "5,3",     "--envelope", "1.5",  "--triangles", "--patterns", "p.def",
             "--trades",   "t.csv",  "--size",   "800x500", "--style",    "ohlc", "--black"},
            r, error),
      kChartOk)
      << error;
  EXPECT_EQ(r.input, "prices.csv");
  EXPECT_EQ(r.output, "out.svg");
  EXPECT_EQ(r.from, 20260105);
  EXPECT_EQ(r.to, 20260630);
  EXPECT_EQ(r.studies.movingAverages, (std::vector<int>{20, 50}));
  EXPECT_EQ(r.studies.bandBars, 20);
  EXPECT_FLOAT_EQ(r.studies.bandWidth, 2.5f);
  EXPECT_EQ(r.studies.pivotLeft, 5);
  EXPECT_EQ(r.studies.pivotRight, 3);
  EXPECT_FLOAT_EQ(r.studies.envelopePercent, 1.5f);
  EXPECT_TRUE(r.studies.triangles);
  EXPECT_EQ(r.studies.patternFile, "p.def");
  EXPECT_EQ(r.tradesFile, "t.csv");
  EXPECT_EQ(r.width, 800);
  EXPECT_EQ(r.height, 500);
  EXPECT_EQ(r.style, ChartBarStyle::OhlcBars);
  EXPECT_TRUE(r.black);

  // Asking for help is enough by itself: a missing price file or picture, an error in the next
  // test, does not matter here.
  ChartRequest help;
  EXPECT_EQ(Parse({"--help"}, help, error), kChartOk);
  EXPECT_TRUE(help.help);
  EXPECT_NE(ChartUsage().find("--trades"), std::string::npos);
}

TEST(ChartCommandArgs, RefusesWrongCommandLinesSayingWhy) {
  // The rows with a bad value also name a price file and a picture, so that value is the one thing
  // wrong with them.
  struct Case {
    std::vector<const char*> args;
    // A part of the message, looked up with find, so the text around it is free to change.
    const char* why;
  } cases[] = {
      {{"-o", "x.png"}, "no price file"},
      {{"a.csv"}, "no picture"},
      {{"a.csv", "b.csv", "-o", "x.png"}, "more than one price file"},
      {{"a.csv", "-o"}, "-o needs a value"},
      {{"a.csv", "-o", "x.png", "--ma", "20,x"}, "bad value for --ma"},
      {{"a.csv", "-o", "x.png", "--ma", "0"}, "bad value for --ma"},
      {{"a.csv", "-o", "x.png", "--bb", "20"}, "bad value for --bb"},
      {{"a.csv", "-o", "x.png", "--bb", "20,-1"}, "bad value for --bb"},
      {{"a.csv", "-o", "x.png", "--pivots", "5"}, "bad value for --pivots"},
      {{"a.csv", "-o", "x.png", "--envelope", "-2"}, "bad value for --envelope"},
      {{"a.csv", "-o", "x.png", "--size", "800"}, "bad value for --size"},
      {{"a.csv", "-o", "x.png", "--size", "50x50"}, "bad value for --size"},
      {{"a.csv", "-o", "x.png", "--from", "2026-13-01"}, "bad value for --from"},
      {{"a.csv", "-o", "x.png", "--from", "20260201", "--to", "20260101"}, "--to lies before --from"},
      {{"a.csv", "-o", "x.png", "--style", "bars"}, "bad value for --style"},
      {{"a.csv", "-o", "x.png", "--colour", "red"}, "unknown option --colour"},
  };
  for (const Case& c : cases) {
    ChartRequest r;
    std::string error;
    EXPECT_EQ(Parse(c.args, r, error), kChartUsage) << c.why;
    EXPECT_NE(error.find(c.why), std::string::npos) << error;
  }
}

class ChartCommandRun : public ::testing::Test {
 protected:
  // 80 daily bars of a wave from 2 March 2026 on (no weekends left out).
  std::string Prices() {
    std::string text = "Date,Open,High,Low,Close,Volume\n";
    int day = 2;
    int month = 3;
    for (int i = 0; i < 80; ++i) {
      const double close = 50 + 10 * std::sin(i * 0.3);
      // Each bar opens where the one before it closed, since both take the sine of the same step.
      // This gives a top and the bar after it the same high.
      const double open = 50 + 10 * std::sin((i - 1) * 0.3);
      char line[128];
      std::snprintf(line, sizeof line, "2026-%02d-%02d,%.2f,%.2f,%.2f,%.2f,%d\n", month, day, open,
                    std::max(open, close) + 0.5, std::min(open, close) - 0.5, close, 1000 + i);
      text += line;
      // Months are cut after day 28, so the dates are valid in any month. 27 bars fall in March,
      // 28 in April and 25 in May, which makes 25 May 2026 the last date.
      if (++day > 28) {
        day = 1;
        ++month;
      }
    }
    return dir.Write("prices.csv", text);
  }
  int Run(ChartRequest& r, std::string& error) {
    std::string report;
    const int result = RunChart(r, report, error);
    // Only a successful run has to name its picture in the report; after a failure the caller
    // judges the result and the error text.
    if (result == kChartOk) {
      EXPECT_NE(report.find(r.output), std::string::npos) << report;
    }
    return result;
  }

  // Members are built in this order and destroyed in reverse. The folder must stay first, because
  // the paths below are made from it and it has to outlive the environment overrides.
  test::TempDir dir;
  std::string ini = dir.Sub("chart.ini");
  platform::ScopedEnv settings{"KARVEL_SETTINGS", ini.c_str()};
  platform::ScopedEnv appFolder{"KARVEL_APPDIR", dir.Sub("app").c_str()};
};

TEST_F(ChartCommandRun, DrawsThePriceFileWithItsStudies) {
  ChartRequest r;
  r.input = Prices();
  r.output = dir.Sub("chart.png");
  r.width = 500;
  r.height = 300;
  r.studies.movingAverages = {5, 10};
  r.studies.bandBars = 10;
  r.studies.pivotLeft = 3;
  r.studies.pivotRight = 3;
  r.studies.envelopePercent = 2;
  r.studies.triangles = true;
  std::string error;
  ASSERT_EQ(Run(r, error), kChartOk) << error;
  platform::Picture picture;
  // Reading the file back proves that a PNG of the requested size was written, which the result
  // code alone would not.
  ASSERT_EQ(platform::LoadPng(r.output.c_str(), picture, error), 0) << error;
  EXPECT_EQ(picture.width, 500);
  EXPECT_EQ(picture.height, 300);
  char colours[1000];
  // With an empty default, a key missing from the settings fails the comparison below.
  ReadIniText("COLOR", "14", "", colours, sizeof colours);
  EXPECT_STREQ(colours, "PriceUp|Green") << "the chart defaults are written into the settings";
  CNVXGraph::Instance()->Release(1);
}

TEST_F(ChartCommandRun, StudiesBecomeTracks) {
  CBarSet bars;
  BarLoadReport load;
  ASSERT_EQ(LoadBarFile(Prices().c_str(), bars, load), kBarLoadOk) << load.error;
  CChart chart(bars);
  ChartStudies s;
  s.movingAverages = {4};
  s.bandBars = 4;
  s.bandWidth = 2;
  s.pivotLeft = 2;
  s.pivotRight = 2;
  std::string error;
  ASSERT_EQ(AddChartStudies(s, bars, chart, error), 0) << error;
  const ChartPane& price = chart.Pane(0);
  ASSERT_EQ(price.lines.size(), 4u);  // the average, then the upper band, the middle, the lower band
  const std::vector<float>& close = bars.Series(BarField::Close);
  const std::vector<float>& ma = price.lines[0].values;
  EXPECT_EQ(price.lines[0].name, "MA 4");
  // 1e9 stands for no value. Bar 2 has just three closes behind it; bar 3 is the first with four,
  // 0 to 3.
  EXPECT_EQ(ma[2], 1e9f) << "no average before four bars";
  EXPECT_NEAR(ma[3], (close[0] + close[1] + close[2] + close[3]) / 4, 1e-4);
  EXPECT_NEAR(ma[40], (close[37] + close[38] + close[39] + close[40]) / 4, 1e-4);
  EXPECT_EQ(price.lines[2].values[40], ma[40]);
  EXPECT_NEAR(price.lines[1].values[40] - ma[40], ma[40] - price.lines[3].values[40], 1e-3);
  EXPECT_GT(price.lines[1].values[40], ma[40]);
  // The wave's tops and bottoms (a period of 2 pi / 0.3, about 21 bars) are
  // the pivots: highs marked pointing down at the bar's high.
  ASSERT_FALSE(price.marks.empty());
  for (const ChartMark& m : price.marks) {
    const bool top = m.shape == ChartMarkShape::Down;
    EXPECT_EQ(m.value, bars.Value(top ? BarField::High : BarField::Low, m.index));
    const std::size_t i = m.index;
    // A pivot needs two bars on either side, so none may sit on the first or last two bars. This
    // also keeps the loop below inside the series.
    ASSERT_TRUE(i >= 2 && i + 2 < bars.Count()) << i;
    for (std::size_t k = i - 2; k <= i + 2; ++k) {
      // Closes are compared although the mark sits at the high or low: the bar after a top shares
      // its high, and only the closes show that the mark is on the right one.
      EXPECT_TRUE(top ? close[k] <= close[i] : close[k] >= close[i]) << "bar " << k << " beside pivot " << i;
    }
  }
  CNVXGraph::Instance()->Release(1);
}

TEST_F(ChartCommandRun, PatternHitsAreMarkedWhereTheyBegin) {
  CBarSet bars;
  BarLoadReport load;
  ASSERT_EQ(LoadBarFile(Prices().c_str(), bars, load), kBarLoadOk) << load.error;
  CChart chart(bars);
  ChartStudies s;
  s.patternFile = dir.Write("above.def", "Check Value GT 58\n");
  std::string error;
  ASSERT_EQ(AddChartStudies(s, bars, chart, error), 0) << error;
  // The wave rises above 58 once in each of its periods (about 21 bars).
  const std::vector<float>& close = bars.Series(BarField::Close);
  // The first bar of each run above 58 is expected, not every bar in it. Bar 3 closes at 57.83 and
  // bar 4 at 59.32, so the first entry is 4; the others are 25, 45 and 66.
  std::vector<std::size_t> expected;
  for (std::size_t i = 0; i < close.size(); ++i) {
    if (close[i] > 58 && (i == 0 || close[i - 1] <= 58)) expected.push_back(i);
  }
  std::vector<std::size_t> marked;
  for (const ChartMark& m : chart.Pane(0).marks) marked.push_back(m.index);
  EXPECT_EQ(marked, expected);
  // Guards against the comparison above passing with two empty or nearly empty lists.
  EXPECT_GE(expected.size(), 3u);
  CNVXGraph::Instance()->Release(1);
}

TEST_F(ChartCommandRun, FailuresSayWhatCouldNotBeDone) {
  const std::string prices = Prices();
  struct Case {
    std::string input;
    std::string output;
    // 0 leaves that side of the range open.
    int from, to;
    std::string pattern;
    int result;
    const char* why;
  } cases[] = {
      {dir.Sub("missing.csv"), dir.Sub("a.png"), 0, 0, "", kChartNoInput, "missing.csv"},
      {prices, dir.Sub("a.png"), 20270101, 0, "", kChartNoInput, "no bars between the dates"},
      {prices, dir.Sub("a.png"), 0, 20250101, "", kChartNoInput, "no bars between the dates"},
      {prices, dir.Sub("a.png"), 0, 0, dir.Sub("none.def"), kChartNoInput, "none.def"},
      {prices, dir.Sub("no/such/folder/a.png"), 0, 0, "", kChartNoOutput, "a.png"},
  };
  for (const Case& c : cases) {
    ChartRequest r;
    r.input = c.input;
    r.output = c.output;
    r.from = c.from;
    r.to = c.to;
    r.studies.patternFile = c.pattern;
    std::string error;
    EXPECT_EQ(Run(r, error), c.result) << c.why;
    EXPECT_NE(error.find(c.why), std::string::npos) << error;
  }
  CNVXGraph::Instance()->Release(1);
}

}  // namespace
}  // namespace karvel
