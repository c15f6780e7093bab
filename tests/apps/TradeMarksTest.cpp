/*
 * Checks the trades file on its way from text to chart. Text made by TradesFileText must come back
 * unchanged through ReadTradesText, and malformed text must be refused with the line and field at
 * fault. The last test hands a file to AddTradeMarks together with ten daily bars and looks at the
 * segments and marks it puts on the pane.
 */
#include "apps/karvel-chart/TradeMarks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "karvel/bars/StrategyResultFile.h"
#include "support/TempDir.h"

namespace karvel {
namespace {

constexpr const char* kHeader = "EntryTime,EntryPrice,ExitTime,ExitPrice,Size,Result\n";

TEST(TradesText, ReadsWhatTheStrategyTestWrites) {
  HarnessResult result;
  HarnessTrade a;
  a.entryTime.SetDT(20250213, 93000);
  a.exitTime.SetDT(20250225, 160000);
  a.entryPrice = 91.26;
  a.exitPrice = 97.54;
  a.size = -1;
  a.result = -6.28;
  HarnessTrade b = a;
  // The second trade begins at the very moment the first one ends, and its exit at time 0 is
  // midnight.
  b.entryTime.SetDT(20250225, 160000);
  b.exitTime.SetDT(20250415, 0);
  b.size = 2;
  b.result = 11.5;
  result.trades = {a, b};
  std::vector<ChartTrade> trades;
  std::string error;
  ASSERT_EQ(ReadTradesText(TradesFileText(result), trades, error), 0) << error;
  ASSERT_EQ(trades.size(), 2u);
  // Date and time are joined into one yyyymmddhhmmss number: 20250213 and 93000 give
  // 20250213093000, the hour padded to two digits.
  EXPECT_EQ(trades[0].entryTime, 20250213093000);
  EXPECT_EQ(trades[0].exitTime, 20250225160000);
  EXPECT_DOUBLE_EQ(trades[0].entryPrice, 91.26);
  EXPECT_DOUBLE_EQ(trades[0].exitPrice, 97.54);
  EXPECT_DOUBLE_EQ(trades[0].size, -1);
  EXPECT_DOUBLE_EQ(trades[0].result, -6.28);
  EXPECT_EQ(trades[1].exitTime, 20250415000000);
  EXPECT_DOUBLE_EQ(trades[1].size, 2);
  // CR LF and blank lines; no trades at all.
  ASSERT_EQ(ReadTradesText("\r\nEntryTime,EntryPrice,ExitTime,ExitPrice,Size,Result\r\n\r\n"
                           "2025-01-02 00:00:00,1,2025-01-03 00:00:00,2,1,1\r\n",
                           trades, error),
            0)
      << error;
  // The same vector still held two trades, so reading replaces its contents rather than adding to
  // them. The header alone then empties it without being an error.
  EXPECT_EQ(trades.size(), 1u);
  ASSERT_EQ(ReadTradesText(kHeader, trades, error), 0) << error;
  EXPECT_TRUE(trades.empty());
}

TEST(TradesText, RefusesWhatIsNoTradeNamingTheLine) {
  struct Case {
    std::string text;
    const char* why;
  } cases[] = {
      {"", "empty"},
      {"Date,Open,High,Low,Close\n", "line 1: no trades file"},
      {std::string(kHeader) + "2025-01-02 00:00:00,1,2025-01-03 00:00:00,2,1\n", "line 2: 6 fields expected, 5"},
      {std::string(kHeader) + "2025-01-02 00:00:00,1,2025-01-03 00:00:00,2,1,1,7\n", "line 2: more than 6 fields"},
      {std::string(kHeader) + "2025-02-30 00:00:00,1,2025-03-03 00:00:00,2,1,1\n", "line 2: the entry time"},
      {std::string(kHeader) + "2025-01-02 00:00:00,1,2025-01-03 24:00:00,2,1,1\n", "line 2: the exit time"},
      {std::string(kHeader) + "2025-01-02,1,2025-01-03 00:00:00,2,1,1\n", "line 2: the entry time"},
      {std::string(kHeader) + "\n2025-01-02 00:00:00,x,2025-01-03 00:00:00,2,1,1\n", "line 3: the entry price"},
      {std::string(kHeader) + "2025-01-02 00:00:00,1,2025-01-03 00:00:00,inf,1,1\n", "line 2: the exit price"},
      {std::string(kHeader) + "2025-01-02 00:00:00,1,2025-01-03 00:00:00,2,0,1\n", "line 2: a size of 0"},
      {std::string(kHeader) + "2025-01-02 00:00:00,1,2025-01-03 00:00:00,2,1,\n", "line 2: the result"},
      {std::string(kHeader) + "2025-01-03 00:00:00,1,2025-01-02 00:00:00,2,1,1\n", "line 2: the exit lies before"},
  };
  for (const Case& c : cases) {
    std::vector<ChartTrade> trades;
    std::string error;
    EXPECT_EQ(ReadTradesText(c.text, trades, error), -1) << c.why;
    EXPECT_NE(error.find(c.why), std::string::npos) << error;
  }
}

TEST(TradesText, MarksEntryAndExitAtTheirBars) {
  CBarSet bars;
  CNVXDateTime t;
  for (int day = 1; day <= 10; ++day) {
    // Bars run from 1 to 10 January at midnight, so the bar of a day has the index day - 1.
    t.SetDT(static_cast<std::uint32_t>(20250100 + day), 0);
    bars.Add(t, 10, 11, 9, 10);
  }
  test::TempDir dir;
  const std::string file = dir.Write("trades.csv", std::string(kHeader) +
                                                       "2025-01-02 12:00:00,10.5,2025-01-05 00:00:00,10.8,1,0.3\n"
                                                       "2025-01-06 00:00:00,10.4,2025-01-08 00:00:00,10.9,-2,-1\n"
                                                       "2025-01-09 00:00:00,10,2025-02-01 00:00:00,11,1,1\n");
  ChartPane pane;
  std::string error;
  // The result counts the trades read, including the one that is not drawn.
  ASSERT_EQ(AddTradeMarks(file.c_str(), bars, pane, error), 3) << error;
  // The third trade ends after the last bar: not drawn.
  ASSERT_EQ(pane.segments.size(), 2u);
  // Each drawn trade adds its entry mark and then its exit mark: 0 and 1 belong to the first
  // trade, 2 and 3 to the second.
  ASSERT_EQ(pane.marks.size(), 4u);
  EXPECT_EQ(pane.segments[0].from, 2u);  // the first bar at or after noon of 2 January: 3 January
  // The exit on 5 January at midnight falls exactly on a bar, index 4.
  EXPECT_EQ(pane.segments[0].to, 4u);
  EXPECT_EQ(pane.segments[0].pen, "PositiveThin");
  EXPECT_EQ(pane.segments[1].pen, "NegativeThin");
  EXPECT_EQ(pane.marks[0].shape, ChartMarkShape::Up);  // a long entry
  // Leaving a long trade points down, the same shape as entering a short one.
  EXPECT_EQ(pane.marks[1].shape, ChartMarkShape::Down);
  EXPECT_FLOAT_EQ(pane.marks[1].value, 10.8f);
  EXPECT_EQ(pane.marks[2].shape, ChartMarkShape::Down);  // a short entry
  EXPECT_EQ(pane.marks[2].colour, "Negative");
  // A file that cannot be read gives -1, and the message names it.
  EXPECT_EQ(AddTradeMarks(dir.Sub("none.csv").c_str(), bars, pane, error), -1);
  EXPECT_NE(error.find("none.csv"), std::string::npos) << error;
}

}  // namespace
}  // namespace karvel
