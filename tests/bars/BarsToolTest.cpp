/*
 * Runs the command line tool inside the test process and checks its exit code, its two output
 * texts and the files it writes. The fixture makes a good and a garbled bar file for each test,
 * and Run passes the arguments on and keeps the output of the latest run. Error cases rely on the
 * order of the tool's work: options are judged first, then the input is read, then the result is
 * written. The strategy runs use sample modules whose paths come from the build.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apps/karvel-bars/BarsTool.h"
#include "karvel/bars/BarFile.h"
#include "karvel/platform/Terminal.h"
#include "support/TempDir.h"
#include "tests/bars/BarWalk.h"
#include "tests/datetime/MakeDateTime.h"

namespace karvel {
namespace {

using test::DT;

class BarsTool : public testing::Test {
 protected:
  void SetUp() override {
    // Minute bars of two days with holes.
    const CBarSet bars = test::MakeBars(600, 3, {DT(2024, 3, 4, 9, 30), 60, 34200, 57600, 97});
    minutes_ = dir_.Write("minutes.csv", BarFileText(bars));
    garbled_ = dir_.Write("garbled.csv", "Date,Close\n2024-01-02,1\n2024-01-03,x\n2024-01-01,2\n");
  }

  // Takes the arguments by value because it rewrites them: @hours.csv becomes the path of
  // hours.csv in the temporary folder.
  int Run(std::vector<std::string> args) {
    // A fresh object for each run, so that a text found in out or err cannot come from the run
    // before.
    io_ = BarsToolIo();
    io_.childProgram = {KARVEL_BARS_EXE};
    for (std::string& a : args) {
      if (a.starts_with("@")) a = dir_.Sub(a.substr(1));
    }
    return RunBarsTool(args, io_);
  }

  test::TempDir dir_;
  std::string minutes_, garbled_;
  BarsToolIo io_;
};

TEST_F(BarsTool, InfoNamesLayoutTypeRangeGapsAndBadLines) {
  ASSERT_EQ(Run({"info", minutes_}), kBarsExitOk) << io_.err;
  for (const char* want :
       {"layout:    comma, header, Date Time Open High Low Close Volume OpenInterest", "bars:      600 of 600 lines",
        "bar type:  1min", "range:     2024-03-04 09:31:00 to ", "gaps:      "}) {
    EXPECT_NE(io_.out.find(want), std::string::npos) << want << "\n" << io_.out;
  }
  // The left-out minutes must be counted; the list above only looks for the label, which a count
  // of 0 would satisfy as well.
  EXPECT_EQ(io_.out.find("gaps:      0"), std::string::npos) << io_.out;

  // Lines that cannot be read do not make the command fail: the exit code stays OK, the details go
  // to out and the count goes to err.
  ASSERT_EQ(Run({"info", garbled_}), kBarsExitOk);
  EXPECT_NE(io_.out.find("1 out of order, 0 repeated times, sorted"), std::string::npos) << io_.out;
  EXPECT_NE(io_.out.find("  line 3 column 2: not a number"), std::string::npos) << io_.out;
  EXPECT_NE(io_.err.find("1 lines not read"), std::string::npos) << io_.err;
}

TEST_F(BarsTool, ConvertWritesCoarserBars) {
  ASSERT_EQ(Run({"convert", minutes_, "--to", "1h", "--session", "09:30", "-o", "@hours.csv"}), kBarsExitOk) << io_.err;
  EXPECT_NE(io_.out.find("600 bars of 1min made "), std::string::npos) << io_.out;
  CBarSet hours;
  BarLoadReport report;
  ASSERT_EQ(LoadBarFile(dir_.Sub("hours.csv").c_str(), hours, report), kBarLoadOk);
  // The first minute is 09:31, but the bar carries the start of its period. Hours counted from
  // midnight would give 09:00 here.
  EXPECT_EQ(hours.Time(0).GetDT(), 20240304093000);
  EXPECT_EQ(hours.Time(1).GetDT(), 20240304103000);
}

TEST_F(BarsTool, TestPrintsTheSummaryAndWritesTradesAndEquity) {
  // The strategy runs once in this process and once in a child process, and both ways must meet
  // the same expectations.
  for (const bool child : {false, true}) {
    std::vector<std::string> args = {"test",          minutes_,   KARVEL_SAMPLE_STRATEGY,
                                     "--cost",        "0.5",      "--params",
                                     "fast=3 slow=9", "--trades", "@t.csv",
                                     "--equity",      "@e.csv"};
    // The time limit is added only here because the tool refuses it without --child.
    if (child) args.insert(args.end(), {"--child", "--time-limit", "60"});
    ASSERT_EQ(Run(args), kBarsExitOk) << io_.err;
    for (const char* want :
         {"trades:        ", "net result:    ", "won:           ", "max drawdown:  ", "profit factor: "})
      EXPECT_NE(io_.out.find(want), std::string::npos) << want;
    EXPECT_TRUE(test::ReadAll(dir_.Sub("t.csv")).starts_with("EntryTime,EntryPrice,ExitTime,ExitPrice,Size,Result\n"));
    // One header line and one line for each of the 600 bars.
    EXPECT_EQ(std::ranges::count(test::ReadAll(dir_.Sub("e.csv")), '\n'), 601);
  }
}

TEST_F(BarsTool, ErrorsAreClearAndEndWithTheirExitCode) {
  // The file x.csv is not created by this test. That these cases end with the usage code and not
  // the input code shows that the options are checked before the file is opened.
  const struct {
    std::vector<std::string> args;
    int exit;
    const char* message;
  } cases[] = {
      {{}, kBarsExitUsage, "usage: karvel-bars"},
      {{"frobnicate"}, kBarsExitUsage, "unknown command 'frobnicate'"},
      {{"info"}, kBarsExitUsage, "info takes one bar file"},
      {{"info", "@x.csv", "--bogus"}, kBarsExitUsage, "unknown option --bogus"},
      {{"info", "@missing.csv"}, kBarsExitInput, "cannot open"},
      {{"info", "@x.csv", "--sep", ";"}, kBarsExitUsage, "--sep goes with --columns"},
      {{"info", "@x.csv", "--columns", "date,price"}, kBarsExitUsage, "unknown column 'price'"},
      {{"convert", "@x.csv", "--to", "5min"}, kBarsExitUsage, "needs --to TYPE and -o"},
      {{"convert", "@x.csv", "--to", "7parsecs", "-o", "@o.csv"}, kBarsExitUsage, "unknown bar type '7parsecs'"},
      {{"convert", "@x.csv", "--to", "1h", "-o", "@o.csv", "--session", "25:00"}, kBarsExitUsage, "--session takes"},
      {{"convert", "@x.csv", "--to", "1h", "-o"}, kBarsExitUsage, "-o needs a value"},
      {{"test", "@x.csv"}, kBarsExitUsage, "test takes a bar file and a strategy module"},
      {{"test", "@x.csv", "s.so", "--cost", "-1"}, kBarsExitUsage, "--cost takes a number of 0 or more"},
      {{"test", "@x.csv", "s.so", "--time-limit", "3"}, kBarsExitUsage, "--time-limit goes with --child"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Run(c.args), c.exit) << c.message;
    EXPECT_NE(io_.err.find(c.message), std::string::npos) << io_.err;
  }
  // The type of the file is known only after reading it, so this needs a real file, yet it still
  // counts as a usage error.
  ASSERT_EQ(Run({"convert", minutes_, "--to", "1s", "-o", "@o.csv"}), kBarsExitUsage);
  EXPECT_NE(io_.err.find("bar type 1s is not coarser than the file's (1min)"), std::string::npos) << io_.err;
  ASSERT_EQ(Run({"convert", minutes_, "--to", "1h", "-o", "@no/such/folder/o.csv"}), kBarsExitOutput);
  // The bad order at bar 2 ends the run with the strategy's exit code, but the summary of what
  // came before is still printed, here with no trades.
  ASSERT_EQ(Run({"test", minutes_, KARVEL_MISBEHAVING_STRATEGY, "--params", "nonsense", "--trades", "@t.csv",
                 "--equity", "@e.csv"}),
            kBarsExitStrategy);
  EXPECT_NE(io_.err.find("order size 0 or not a number at bar 2"), std::string::npos) << io_.err;
  EXPECT_NE(io_.out.find("trades:        0"), std::string::npos) << io_.out;
}

TEST_F(BarsTool, HelpAndVersionAnswer) {
  ASSERT_EQ(Run({"--help"}), kBarsExitOk);
  for (const char* command : {"info FILE", "convert FILE --to TYPE -o OUT", "test FILE STRATEGY", "Exit codes"})
    EXPECT_NE(io_.out.find(command), std::string::npos) << command;
  ASSERT_EQ(Run({"--version"}), kBarsExitOk);
  EXPECT_TRUE(io_.out.starts_with("karvel-bars "));
}

TEST_F(BarsTool, ShowsProgressOnATerminal) {
  std::string drawn;
  // Makes the tool believe that it writes to a terminal and collects what it draws. The old seam
  // is kept because the setting is global and the lambda refers to a local string, which must not
  // be used after this test.
  const auto old =
      platform::SetTerminalSeam(platform::TerminalSeam{true, [&drawn](const std::string& b) { drawn += b; }});
  // No fatal assertion stands before the restore below, as it would return with the seam still in
  // place.
  Run({"test", minutes_, KARVEL_SAMPLE_STRATEGY, "--trades", "@t.csv", "--equity", "@e.csv"});
  platform::SetTerminalSeam(old);
  EXPECT_NE(drawn.find("reading " + minutes_), std::string::npos) << drawn;
  EXPECT_NE(drawn.find("over 600 bars"), std::string::npos) << drawn;
}

}  // namespace
}  // namespace karvel
