/*
 * Feeds small bar texts to the loader and compares the bars, the layout it settled on and its
 * report of faults with known answers. Most texts go straight to ReadBarText as strings; the last
 * tests write real files in a temporary folder and read them through LoadBarFile. A status is
 * asserted before the bars are looked at, because the later checks index into them. The table of
 * layouts drives one parameterized test, while the single tests cover a layout given by the
 * caller, bad lines, time order, refused texts and a save and load round trip.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "karvel/bars/BarFile.h"
#include "karvel/bars/BarTypes.h"
#include "support/TempDir.h"
#include "tests/datetime/MakeDateTime.h"

namespace karvel {
namespace {

// One row of the table: the text to read and what must come out of it. Prices are compared
// exactly, so the expected floats carry as many digits as the text and the f suffix.
struct LayoutCase {
  const char* name;
  std::string text;
  const char* layout;  // BarLayoutText of the layout found
  // The time as one decimal number, YYYYMMDDhhmmss: 14:30:00 on 2 January 2024 is 20240102143000.
  // A file with dates alone gives midnight, so the last six digits are 0.
  std::int64_t firstTime;
  // Indexed by the numeric value of BarField, so the order here must stay that of the enum. A
  // field without a column is still expected: with only a close of 101.5, open, high and low are
  // 101.5 too, and volume and open interest are 0.
  std::array<float, kBarFieldCount> first;  // open, high, low, close, volume, open interest
  float lastClose;
  // The bar type expected from the times of the three bars: dates seven days apart give 1w, month
  // ends give 1mo, and three equal times give tick.
  const char* type;
};

// One small file per layout, three bars each; several as data sources write them.
const LayoutCase kLayouts[] = {
    {"iso_dates_header_adjusted_close_skipped",
     "Date,Open,High,Low,Close,Adj Close,Volume\n"
     "2024-01-02,187.15,188.44,183.89,185.64,184.94,82488700\n"
     "2024-01-03,184.22,185.88,183.43,184.25,183.55,58414500\n"
     "2024-01-04,182.15,183.09,180.88,181.91,181.22,71983600\n",
     "comma, header, Date Open High Low Close - Volume, dates YYYY-MM-DD",
     20240102000000,
     {187.15f, 188.44f, 183.89f, 185.64f, 82488700.0f, 0},
     181.91f,
     "1d"},
    {"angle_bracket_names_with_ticker_and_period",
     "<TICKER>,<PER>,<DATE>,<TIME>,<OPEN>,<HIGH>,<LOW>,<CLOSE>,<VOL>\n"
     "ABC,5,20240102,100000,271.5,272.1,271.2,271.9,15400\n"
     "ABC,5,20240102,100500,271.9,272.4,271.8,272.3,9100\n"
     "ABC,5,20240102,101000,272.3,272.3,271.6,271.7,12050\n",
     "comma, header, - - Date Time Open High Low Close Volume, dates YYYYMMDD",
     20240102100000,
     {271.5f, 272.1f, 271.2f, 271.9f, 15400, 0},
     271.7f,
     "5min"},
    {"tab_separated_dotted_dates_two_volumes",
     "<DATE>\t<TIME>\t<OPEN>\t<HIGH>\t<LOW>\t<CLOSE>\t<TICKVOL>\t<VOL>\t<SPREAD>\n"
     "2024.01.02\t09:00:00\t1.10452\t1.10490\t1.10401\t1.10477\t1021\t0\t2\n"
     "2024.01.02\t10:00:00\t1.10477\t1.10512\t1.10435\t1.10501\t987\t0\t2\n"
     "2024.01.02\t11:00:00\t1.10501\t1.10533\t1.10460\t1.10466\t1102\t0\t1\n",
     "tab, header, Date Time Open High Low Close Volume - -, dates YYYY.MM.DD",
     20240102090000,
     {1.10452f, 1.10490f, 1.10401f, 1.10477f, 1021, 0},
     1.10466f,
     "1h"},
    {"semicolon_decimal_comma_day_first_crlf_no_header",
     "02.01.2024;09:30;16,55;16,61;16,48;16,58;1200\r\n"
     "02.01.2024;09:31;16,58;16,60;16,51;16,52;800\r\n"
     "02.01.2024;09:32;16,52;16,57;16,50;16,56;950\r\n",
     "semicolon, decimal comma, no header, Date Time Open High Low Close Volume, dates DD.MM.YYYY",
     20240102093000,
     {16.55f, 16.61f, 16.48f, 16.58f, 1200, 0},
     16.56f,
     "1min"},
    {"date_time_in_one_column_with_milliseconds",
     "Gmt time,Open,High,Low,Close,Volume\n"
     "02.01.2024 00:00:00.000,1.10452,1.10460,1.10440,1.10450,123.45\n"
     "02.01.2024 00:00:10.000,1.10450,1.10470,1.10450,1.10465,98.1\n"
     "02.01.2024 00:00:20.000,1.10465,1.10466,1.10431,1.10433,77\n",
     "comma, header, DateTime Open High Low Close Volume, dates DD.MM.YYYY",
     20240102000000,
     {1.10452f, 1.10460f, 1.10440f, 1.10450f, 123.45f, 0},
     1.10433f,
     "10s"},
    {"compact_dates_no_header_with_open_interest",
     "20240102,4750.25,4785.5,4701,4742.75,1523400,2210330\n"
     "20240103,4742.5,4748,4690.25,4704.5,1988100,2208800\n"
     "20240104,4704,4729.75,4696.5,4699.25,1620900,2210005\n",
     "comma, no header, Date Open High Low Close Volume OpenInterest, dates YYYYMMDD",
     20240102000000,
     {4750.25f, 4785.5f, 4701, 4742.75f, 1523400.0f, 2210330.0f},
     4699.25f,
     "1d"},
    {"close_only_month_day_year",
     "01/31/2023,101.5\n02/28/2023,99.75\n03/31/2023,103.25\n",
     "comma, no header, Date Close, dates MM/DD/YYYY",
     20230131000000,
     {101.5f, 101.5f, 101.5f, 101.5f, 0, 0},
     103.25f,
     "1mo"},
    {"quoted_fields_byte_order_mark_price_and_short_volume",
     "\xEF\xBB\xBF\"Date\",\"Price\",\"Open\",\"High\",\"Low\",\"Vol.\"\r\n"
     "\"01/02/2024\",\"2063.40\",\"2072.80\",\"2078.70\",\"2058.00\",\"176.32\"\r\n"
     "\"01/09/2024\",\"2030.50\",\"2063.20\",\"2065.10\",\"2021.20\",\"201.10\"\r\n"
     "\"01/16/2024\",\"2028.30\",\"2030.40\",\"2040.90\",\"2001.90\",\"188.50\"\r\n",
     "comma, header, Date Close Open High Low Volume, dates MM/DD/YYYY",
     20240102000000,
     {2072.80f, 2078.70f, 2058.00f, 2063.40f, 176.32f, 0},
     2028.30f,
     "1w"},
    {"iso_timestamps_with_t",
     "timestamp,open,high,low,close,volume\n"
     "2024-01-02T14:30:00,42100,42180,42050,42150,12.5\n"
     "2024-01-02T14:45:00,42150,42200,42120,42190,8.25\n"
     "2024-01-02T15:00:00,42190,42190,42000,42010,20\n",
     "comma, header, DateTime Open High Low Close Volume, dates YYYY-MM-DD",
     20240102143000,
     {42100, 42180, 42050, 42150, 12.5f, 0},
     42010,
     "15min"},
    {"names_in_any_order_and_case",
     "VOLUME,c,Low,HIGH,o,Time,DATE\n"
     "500,10.5,9.5,11,10,9:30,2024-03-01\n"
     "600,10.8,10.2,10.9,10.5,9:35,2024-03-01\n"
     "700,10.6,10.4,10.9,10.8,9:40,2024-03-01\n",
     "comma, header, Volume Close Low High Open Time Date, dates YYYY-MM-DD",
     20240301093000,
     {10, 11, 9.5f, 10.5f, 500, 0},
     10.6f,
     "5min"},
    {"four_digit_times_without_colon",
     "20240102,0930,100,101,99,100.5,10\n20240102,0931,100.5,101.5,100,101,11\n20240102,0932,101,101,100,100.25,12\n",
     "comma, no header, Date Time Open High Low Close Volume, dates YYYYMMDD",
     20240102093000,
     {100, 101, 99, 100.5f, 10, 0},
     100.25f,
     "1min"},
    {"ticks_with_repeated_seconds",
     "Date,Time,Price,Volume\n2024-01-02,09:30:00,10.5,1\n2024-01-02,09:30:00,10.6,2\n2024-01-02,09:30:00,10.55,1\n",
     "comma, header, Date Time Close Volume, dates YYYY-MM-DD",
     20240102093000,
     {10.5f, 10.5f, 10.5f, 10.5f, 1, 0},
     10.55f,
     "tick"},
};

class BarLayouts : public testing::TestWithParam<LayoutCase> {};

// Reads the text without a layout, so separator, header, column order and date form must all be
// guessed. The comparison of the layout as text makes a wrong guess readable in the failure
// message.
TEST_P(BarLayouts, AreFoundAndRead) {
  const LayoutCase& c = GetParam();
  CBarSet bars;
  BarLoadReport report;
  ASSERT_EQ(ReadBarText(c.text, bars, report), kBarLoadOk) << report.error;
  EXPECT_TRUE(report.guessed);
  EXPECT_EQ(BarLayoutText(report.layout), c.layout);
  // The streamed part runs only when the check fails, which means there is a bad line; front() is
  // therefore not called on the empty list of a good file.
  EXPECT_EQ(report.badLines, 0u) << report.faults.front().reason;
  // Stops the test when bars are missing, since the checks below read bar 0 and the last close.
  ASSERT_EQ(bars.Count(), 3u);
  EXPECT_EQ(bars.Time(0).GetDT(), c.firstTime);
  for (std::size_t f = 0; f < kBarFieldCount; ++f) {
    EXPECT_EQ(bars.Value(static_cast<BarField>(f), 0), c.first[f]) << BarFieldName(static_cast<BarField>(f));
  }
  // Bar 0 alone would not show that the last line was read properly. For the ticks it also shows
  // that bars with equal times stay in file order: 10.55 comes last.
  EXPECT_EQ(bars.Series(BarField::Close).back(), c.lastClose);
  EXPECT_EQ(BarTypeText(bars.Type()), c.type);
}

// The name becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Files, BarLayouts, testing::ValuesIn(kLayouts),
                         [](const testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

TEST(BarFile, GivenLayoutOverridesTheGuess) {
  // Read alone, 0930 looks like a time; the caller says it is the open.
  const std::string text = "20240102,0930,0940,0920,0935\n20240103,0935,0950,0930,0948\n";
  BarLayout layout;
  // Only the columns are set; separator, header and date form keep their defaults, which must fit
  // this text: commas, no header, YYYYMMDD.
  layout.columns = {BarColumn::Date, BarColumn::Open, BarColumn::High, BarColumn::Low, BarColumn::Close};
  CBarSet bars;
  BarLoadReport report;
  ASSERT_EQ(ReadBarText(text, bars, report, &layout), kBarLoadOk) << report.error;
  EXPECT_FALSE(report.guessed);
  EXPECT_EQ(report.layout, layout);
  // The leading zero changes nothing: 0935 is read as the decimal number 935, not as 09:35 and not
  // as octal.
  EXPECT_EQ(bars.Value(BarField::Open, 1), 935);
  EXPECT_EQ(bars.Time(1).GetDT(), 20240103000000);
}

// Builds a text of 16 lines: a header, a good line, five different faults, eight equal ones and a
// good line at the end. Reading must go on after each fault, so two bars come out.
TEST(BarFile, BadLinesAreCountedAndTheFirstTenNamed) {
  std::string text = "Date,Open,High,Low,Close\n2024-01-02,1,2,0.5,1.5\n";
  const std::vector<std::pair<std::string, BarLineFault>> bad = {
      {"2024-01-03,1,2,0.5", {3, 5, "missing field"}},
      {"2024-02-30,1,2,0.5,1.5", {4, 1, "date not read"}},
      {"2024-01-05,1,x,0.5,1.5", {5, 3, "not a number"}},
      {"2024-01-06,1,0.5,2,1.5", {6, 3, "high below low"}},
      {"\"2024-01-07\",1,2,0.5,\"1.5", {7, 5, "quote not closed"}},
  };
  for (const auto& [line, fault] : bad) text += line + "\n";
  // Five faults and these eight make 13, more than the ten the report keeps, so that the limit on
  // the list is reached while the count goes on.
  for (int i = 0; i < 8; ++i) text += "garbage,1,2,0.5,1.5\n";
  text += "2024-01-20,1,2,0.5,1.5\n";
  CBarSet bars;
  BarLoadReport report;
  ASSERT_EQ(ReadBarText(text, bars, report), kBarLoadOk) << report.error;
  EXPECT_EQ(bars.Count(), 2u);
  // The header is not counted: 1 + 5 + 8 + 1 = 15 lines of data.
  EXPECT_EQ(report.lines, 15u);
  EXPECT_EQ(report.badLines, 13u);
  ASSERT_EQ(report.faults.size(), BarLoadReport::kMaxFaults);
  for (std::size_t i = 0; i < bad.size(); ++i) {
    EXPECT_EQ(report.faults[i].line, bad[i].second.line) << bad[i].first;
    EXPECT_EQ(report.faults[i].column, bad[i].second.column) << bad[i].first;
    EXPECT_EQ(report.faults[i].reason, bad[i].second.reason) << bad[i].first;
  }
  EXPECT_EQ(report.faults.back().line, 12u);  // the fifth of the garbage lines
}

// The second line goes back a day and the third repeats its date, so one bar is out of order and
// one is repeated. By default the bars are sorted and both are kept.
TEST(BarFile, TimeOrderIsSortedOrRefused) {
  const std::string text = "20240103,2\n20240102,1\n20240102,3\n20240104,4\n";
  CBarSet bars;
  BarLoadReport report;
  ASSERT_EQ(ReadBarText(text, bars, report), kBarLoadOk);
  EXPECT_EQ(report.outOfOrder, 1u);
  EXPECT_EQ(report.repeated, 1u);
  EXPECT_TRUE(report.sorted);
  // The sort is stable: the two bars of 2 January keep their file order, 1 before 3, and both come
  // before the 2 of 3 January.
  EXPECT_EQ(bars.Series(BarField::Close), (std::vector<float>{1, 3, 2, 4}));

  EXPECT_EQ(ReadBarText(text, bars, report, nullptr, BarOrder::Refuse), kBarLoadOutOfOrder);
  // The set still held four bars from the first read, so a refusal must also empty it.
  EXPECT_EQ(bars.Count(), 0u);
  EXPECT_NE(report.error.find("1 bars out of time order"), std::string::npos) << report.error;
  // Repeated times alone are refused too.
  EXPECT_EQ(ReadBarText("20240102,1\n20240102,2\n", bars, report, nullptr, BarOrder::Refuse), kBarLoadOutOfOrder);
}

TEST(BarFile, TextsWithoutALayoutAreRefusedWithTheReason) {
  // Each text fails at a different stage of the guess. Three columns of numbers are refused
  // because they are neither a lone close nor a full open, high, low and close.
  const std::pair<const char*, const char*> cases[] = {
      {"", "no lines"},
      {"just words\nand more\n", "no separator"},
      {"a,b\nc,d\n", "no date column"},
      {"20240102,1,2,3\n20240103,1,2,3\n", "3 columns of numbers"},
      {"Date,Open\n2024-01-02,1\n", "no close column"},
  };
  for (const auto& [text, why] : cases) {
    CBarSet bars;
    BarLoadReport report;
    EXPECT_EQ(ReadBarText(text, bars, report), kBarLoadNoLayout) << text;
    EXPECT_NE(report.error.find(why), std::string::npos) << text << ": " << report.error;
  }
  CBarSet bars;
  BarLoadReport report;
  // The header names the columns, but no line below it gives a date or a number, so the names
  // alone do not make a layout.
  EXPECT_EQ(ReadBarText("Date,Close\nx,y\n", bars, report), kBarLoadNoLayout);
}

TEST(BarFile, LoadsAFileAndNamesOneThatIsMissing) {
  test::TempDir dir;
  // With semicolons between the fields, the comma in 1,25 is a decimal comma. Both prices are
  // exact as floats, so they can be compared for equality.
  const std::string path = dir.Write("bars.csv", "Date;Close\r\n02.01.2024;1,25\r\n03.01.2024;1,5\r\n");
  CBarSet bars;
  BarLoadReport report;
  ASSERT_EQ(LoadBarFile(path.c_str(), bars, report), kBarLoadOk) << report.error;
  EXPECT_EQ(bars.Series(BarField::Close), (std::vector<float>{1.25f, 1.5f}));
  EXPECT_EQ(LoadBarFile(dir.Sub("none.csv").c_str(), bars, report), kBarLoadNoFile);
  EXPECT_NE(report.error.find("none.csv"), std::string::npos);
}

// What the writer makes, the loader reads back as the same bars: saved,
// loaded and written again, the same bytes (numbers that have no short
// decimal form, tiny and huge ones, seconds in the times).
TEST(BarFile, SavedBarsLoadBackAsTheSameFile) {
  CBarSet bars;
  // The highs are not below the lows and the times rise, as otherwise the loader would drop or
  // reorder bars and the round trip would fail for another reason.
  bars.Add(test::DT(2024, 1, 2, 9, 30, 15), 0.1f, 123456.79f, 1e-5f, 3.3333333f, 1e9f, 7.0f);
  bars.Add(test::DT(2024, 1, 2, 9, 31, 0), 101.25f, 101.5f, 100.75f, 101.0f, 0.0f, 0.0f);
  bars.Add(test::DT(2024, 12, 31, 23, 59, 59), 2.0f / 3.0f, 1.0f, 0.5f, 0.6f, 12345.0f, 1.0f);
  test::TempDir dir;
  const std::string path = dir.Sub("bars.csv");
  std::string error;
  ASSERT_EQ(SaveBarFile(path.c_str(), bars, error), 0) << error;
  CBarSet loaded;
  BarLoadReport report;
  ASSERT_EQ(LoadBarFile(path.c_str(), loaded, report), kBarLoadOk) << report.error;
  EXPECT_EQ(BarFileText(loaded), BarFileText(bars));
  // Equal text is not enough: a writer that rounds could print two different floats alike.
  // Comparing the values shows that no digits were lost on the way.
  for (BarField f :
       {BarField::Open, BarField::High, BarField::Low, BarField::Close, BarField::Volume, BarField::OpenInterest})
    EXPECT_EQ(loaded.Series(f), bars.Series(f)) << BarFieldName(f);
}

}  // namespace
}  // namespace karvel
