// The value table: fields and sets, the table file (layout, cells, quoting,
// failures, the same bytes on every build, read back by an outside CSV
// reader), the condensing of series tables and the Y sort.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "karvel/base/Settings.h"
#include "karvel/platform/Seams.h"
#include "karvel/platform/StdioFile.h"
#include "karvel/values/CDataValueTable.h"
#include "support/ServerProcess.h"
#include "support/TempDir.h"
#include "tests/datetime/MakeDateTime.h"

namespace karvel {
namespace {

// Runs f while gtest holds back standard output, then returns what was printed. gtest allows one
// such capture at a time, so f must not start another.
std::string Logged(const std::function<void()>& f) {
  testing::internal::CaptureStdout();
  f();
  return testing::internal::GetCapturedStdout();
}

// Name (text, 10), Qty (int, 5), Px (float, 8, 2 decimals).
void AddTradeFields(CDataValueTable& t) {
  t.AddFld("Name", DVT_TEXT, 10, 0);
  t.AddFld("Qty", DVT_INT, 5, 0);
  t.AddFld("Px", DVT_FLOAT, 8, 2);
}

// Values go in by position, so their order has to match the fields of AddTradeFields. The returned
// set lets a caller add values for further columns.
CDataValueSet* Row(CDataValueTable& t, const char* name, int qty, float px) {
  CDataValueSet* s = t.AddSet(nullptr);
  s->AddTxt(name);
  s->AddIntVal(qty);
  s->AddFloatVal(px);
  return s;
}

// Reads a set back as plain floats, so a test can compare a whole column with one vector.
std::vector<float> Floats(const CDataValueSet* s) {
  std::vector<float> out;
  for (int i = 0; i < s->GetNumVal(); ++i) out.push_back(s->GetValFloat(static_cast<unsigned long>(i)));
  return out;
}

TEST(DataValueTable, FieldsAndSets) {
  CDataValueTable t;
  EXPECT_EQ(t.AddFld("Px", DVT_FLOAT, 8, 2), 0);
  EXPECT_EQ(t.AddFld("Qty", DVT_INT, 5, 0), 1);
  // Names clash without regard to case: "PX" meets "Px" at index 0. The refusal returns -1 and is
  // reported on standard output, which is why the call runs inside Logged.
  std::string log = Logged([&] { EXPECT_EQ(t.AddFld("PX", DVT_TEXT, 3, 0), -1); });
  EXPECT_NE(log.find("Duplicate Table Field PX (Fld#0)"), std::string::npos) << log;
  // A tab is refused because the field descriptor joins name, type, width and decimals with tabs,
  // as the "Px" check below shows. The refused fields leave the count at 2.
  EXPECT_EQ(t.AddFld("tab\tname", DVT_TEXT, 3, 0), -2);
  EXPECT_EQ(t.AddFld(nullptr, DVT_TEXT, 3, 0), -2);
  EXPECT_EQ(t.GetNumFld(), 2);
  EXPECT_STREQ(t.GetFld(0), "Px\t3\t8\t2");
  EXPECT_EQ(t.GetFld(2), nullptr);
  EXPECT_EQ(t.FindFld("qty"), 1);
  // The whole name has to match; the first letter of "Qty" is not enough.
  EXPECT_EQ(t.FindFld("Q"), -1);

  // A set added without a name gets its position, counted from 1 and padded to seven digits. The
  // third set becomes "0000003" although the second one has a name of its own.
  t.AddSet(nullptr);
  t.AddSet("y");
  EXPECT_STREQ(t.AddSet(nullptr)->m_txtName, "0000003");
  // Adding a name that is already there, in either case, returns the existing set, so the count
  // below is still 3.
  EXPECT_EQ(t.AddSet("Y"), t.GetSet(1));
  EXPECT_EQ(t.FindSet("0000001"), t.GetSet(0));
  EXPECT_EQ(t.FindSet("z"), nullptr);
  EXPECT_EQ(t.GetNumSet(), 3);
  EXPECT_EQ(t.GetSet(3), nullptr);
  EXPECT_EQ(t.GetSetArray()->GetSize(), 3);

  // The call returns 1 for the first range, but that range is read back at index 0.
  EXPECT_EQ(t.AddXRange(1.0f, 2.0f), 1);
  float lo = 0, hi = 0;
  EXPECT_EQ(t.GetXRange(0, &lo, &hi), 0);
  EXPECT_EQ(lo, 1.0f);
  EXPECT_EQ(hi, 2.0f);
  // An index past the end gives -1. XRanges below uses that to find the end of the list.
  EXPECT_EQ(t.GetXRange(1, &lo, &hi), -1);
  t.Release();
  EXPECT_EQ(t.GetNumSet(), 0);
  EXPECT_EQ(t.GetNumFld(), 0);
  EXPECT_EQ(t.GetXRange(0, &lo, &hi), 0);  // X ranges outlive Release
}

TEST(DataValueTable, SaveWritesTheHeaderOnceThenAppendsRows) {
  test::TempDir dir;
  const std::string path = dir.Sub("out/sub/trades.csv");  // folders made
  CDataValueTable t;
  CTxt err;
  // A table with fields or rows missing is not an error here: with no sets the result is 1, apart
  // from 0 for a save and negative numbers for failures.
  EXPECT_EQ(t.SaveToFile(path.c_str(), err), 1);  // no sets: nothing written
  EXPECT_EQ(test::ReadAll(path), "");
  AddTradeFields(t);
  Row(t, "abc", 7, 1.5f);
  ASSERT_EQ(t.SaveToFile(path.c_str(), err), 0) << err.GetData();
  // Cells are padded to the field width, and a comma follows the last one too. Header names and
  // texts are left aligned, numbers right aligned, and lines end in CR LF.
  const std::string header = "Name      ,Qty  ,Px      ,\r\n";
  const std::string row = "abc       ,    7,    1.50,\r\n";
  EXPECT_EQ(test::ReadAll(path), header + row);
  // The second save finds the file already there and adds the row without a second header.
  ASSERT_EQ(t.SaveToFile(path.c_str(), err), 0);
  EXPECT_EQ(test::ReadAll(path), header + row + row);
}

// Three sets cover the cases: values that fit their fields, values of the wrong kind or missing,
// and a cut text with a NaN. A cell without a usable value is written as spaces of the full width,
// so later columns stay in place.
TEST(DataValueTable, CellsOfEveryKind) {
  test::TempDir dir;
  CDataValueTable t;
  t.AddFld("LongFieldName", DVT_INT, 3, 0);  // widened to its name
  t.AddFld("T", DVT_TEXT, 10, 0);
  t.AddFld("F", DVT_FLOAT, 6, 1);
  t.AddFld("D", DVT_DOUBLE, 14, 10);
  t.AddFld("Dt", DVT_DATE, 10, 6);
  t.AddFld("Dt9", DVT_DATE, 19, 99);  // format outside 1 ... 20: format 9
  t.AddFld("No", DVT_NONE, 2, 0);
  t.AddFld("Odd", static_cast<DataValType>(9), 3, 0);

  const CNVXDateTime dt = test::DT(2024, 3, 5, 10, 30, 5), bad = test::DT(2024, 13, 1);
  CDataValueSet* s = t.AddSet(nullptr);
  s->AddIntVal(-12);
  s->AddTxt("ABCDEFGH");  // exactly eight characters: no flag byte after them
  // -0.25 is exact in binary, so one decimal is a true tie. The expected -0.2 fixes rounding to
  // the even digit.
  s->AddFloatVal(-0.25f);
  s->AddDoubleVal(1.0 / 3);
  s->AddDTVal(&dt);
  s->AddDTVal(&dt);
  // The last two fields have no printable type, so their cells stay blank even though both get an
  // integer.
  s->AddIntVal(5);
  s->AddIntVal(5);

  CDataValueSet* blanks = t.AddSet(nullptr);
  blanks->AddTxt("no int");               // int field: no integer reading
  blanks->AddIntVal(4);                   // text field: not a text
  blanks->AddFloatVal(1e9f);              // float field: no value
  blanks->AddTxt("no double");            // double field: reads 1e9
  blanks->AddDTVal(&bad);                 // invalid date
  blanks->AddTxt("A text far too long");  // date field: not a date
  // ... and the rest is missing.

  CDataValueSet* cut = t.AddSet(nullptr);
  cut->AddIntVal(123456789);  // numbers wider than the column are whole
  cut->AddTxt("A text cut to the width");
  // A NaN is written as "nan", unlike the 1e9 of the set before, which stands for no value and
  // leaves the cell blank.
  cut->AddFloatVal(std::numeric_limits<float>::quiet_NaN());

  const std::string path = dir.Sub("cells.csv");
  CTxt err;
  ASSERT_EQ(t.SaveToFile(path.c_str(), err), 0);
  EXPECT_EQ(test::ReadAll(path),
            "LongFieldName,T         ,F     ,D             ,Dt        ,Dt9                ,No,Odd,\r\n"
            "          -12,ABCDEFGH  ,  -0.2,  0.3333333333,3/5/2024  ,3/5/2024 10:30:05  ,  ,   ,\r\n"
            "             ,          ,      ,              ,          ,                   ,  ,   ,\r\n"
            "    123456789,A text cut,   nan,              ,          ,                   ,  ,   ,\r\n");
}

// Quotes count in the column width; a date form that holds a comma fills
// two columns on purpose and is never quoted.
TEST(DataValueTable, TextsThatHoldTheSeparatorAreQuotedWithinTheirWidth) {
  test::TempDir dir;
  CDataValueTable t;
  t.AddFld("a,b", DVT_TEXT, 12, 0);
  t.AddFld("When", DVT_DATE, 20, 18);  // this date format holds a comma
  const CNVXDateTime dt = test::DT(2024, 3, 5, 10, 30, 5);
  // A comma, a line break or a leading quote makes a cell quoted; a quote in the middle does not.
  // With width 12, the line break text keeps 10 characters between its two quotes. The leading
  // quote text uses 1 + 2 + 6 + 2 + 1 = 12 columns, because its own quotes are doubled, and "
  // start" is dropped.
  for (const char* text : {"one, two", "line\r\nbreak", "\"quoted\" start", "mid \"quote\""}) {
    CDataValueSet* s = t.AddSet(nullptr);
    s->AddTxt(text);
    s->AddDTVal(&dt);
  }
  const std::string path = dir.Sub("quoted.csv");
  CTxt err;
  ASSERT_EQ(t.SaveToFile(path.c_str(), err), 0);
  EXPECT_EQ(test::ReadAll(path),
            "\"a,b\"       ,When                ,\r\n"
            "\"one, two\"  ,3/5/2024,10:30:05   ,\r\n"
            "\"line\r\nbrea\",3/5/2024,10:30:05   ,\r\n"
            "\"\"\"quoted\"\"\",3/5/2024,10:30:05   ,\r\n"
            "mid \"quote\" ,3/5/2024,10:30:05   ,\r\n");
}

TEST(DataValueTable, SaveFailures) {
  test::TempDir dir;
  CDataValueTable t;
  AddTradeFields(t);
  // A row takes 10 + 5 + 8 columns, three commas and CR LF, which is 28 bytes. The 2000 rows come
  // to about 56,000 bytes, far beyond the limit of 1000 used below.
  for (int i = 0; i < 2000; ++i) Row(t, "row", i, 0.5f);
  CTxt err;
  // A folder where the file should be: it cannot be opened.
  const std::string folder = dir.Sub("taken");
  std::filesystem::create_directories(folder);
  EXPECT_EQ(t.SaveToFile(folder.c_str(), err), -1);
  // Just the start of the message is compared, since the reason in the brackets comes from outside
  // the table.
  EXPECT_EQ(std::string(err).rfind("Cannot open " + folder + " (", 0), 0u) << err.GetData();

  // A disk that fills up part way: the save is a failure, and neither a new
  // file (made empty by the append, no row in it) nor one saved before
  // (whose rows a save appends to) gets a row of it.
  const std::string path = dir.Sub("short.csv");
  {
    // The limit holds until the end of this block, so the reading and the save after it run
    // without it.
    const platform::ScopedWriteLimit full(1000);
    EXPECT_EQ(t.SaveToFile(path.c_str(), err), -2);
  }
  EXPECT_EQ(std::string(err).rfind("Cannot write " + path + " (", 0), 0u) << err.GetData();
  // A room of 1000 bytes would hold the header and 34 rows, so an empty file shows that a part
  // already written is taken back.
  EXPECT_EQ(test::ReadAll(path), "");
  ASSERT_EQ(t.SaveToFile(path.c_str(), err), 0) << err.GetData();
  const std::string saved = test::ReadAll(path);
  // The append's one write fails at once, or after part of its rows.
  for (const long long room : {0LL, 1000LL}) {
    // Declared inside the loop, so the limit is lifted and set anew for each room.
    const platform::ScopedWriteLimit full(room);
    EXPECT_EQ(t.SaveToFile(path.c_str(), err), -2) << room;
    // Comparing inside EXPECT_TRUE keeps two texts of about 56,000 bytes out of a failure message.
    EXPECT_TRUE(test::ReadAll(path) == saved) << room;
  }
  ASSERT_EQ(t.SaveToFile(path.c_str(), err), 0);
  EXPECT_GT(test::ReadAll(path).size(), saved.size());
  // rfind with position 0 finds the text at the very start or not at all, so this checks that the
  // old content is an unchanged prefix.
  EXPECT_EQ(test::ReadAll(path).rfind(saved, 0), 0u) << "the rows are appended to the old ones";
}

TEST(DataValueTable, FileIsTheSameOnEveryBuild) {
  // Numbers of every kind and size, dates in several formats and quoted
  // texts, compared byte for byte with a checked-in file.
  test::TempDir dir;
  CDataValueTable t;
  t.AddFld("Name", DVT_TEXT, 12, 0);
  t.AddFld("Count", DVT_INT, 11, 0);
  t.AddFld("Price", DVT_FLOAT, 12, 4);
  t.AddFld("Exact", DVT_DOUBLE, 26, 12);
  t.AddFld("Big", DVT_DOUBLE, 8, 0);
  t.AddFld("Day", DVT_DATE, 10, 12);
  t.AddFld("Stamp", DVT_DATE, 19, 9);
  // The members follow the column order; the six date parts make one date that fills both Day and
  // Stamp.
  struct Rec {
    const char* name;
    int count;
    float price;
    double exact, big;
    int y, mo, d, h, mi, s;
  };
  // The rows sit on the edges of formatting. The smallest int is written as a subtraction because
  // 2147483648 does not fit an int literal. In the column without decimals, -2.5, 0.5, 1.5 and 2.5
  // are exact ties, so the file also fixes how ties round, and 1e20 is wider than its 8 columns.
  // -1e-13 vanishes at 12 decimals.
  const Rec recs[] = {
      {"alpha", 0, 0.0f, 0.1, 1e20, 2024, 3, 5, 10, 30, 5},
      {"beta, gamma", -2147483647 - 1, -1234.56789f, 1.0 / 3, -2.5, 1999, 12, 31, 23, 59, 59},
      {"12345678", 2147483647, 3.4e38f, 2.0 / 3, 0.5, 1900, 1, 1, 0, 0, 0},
      {"\"q\"", 42, 1e-7f, -1e-13, 1.5, 2155, 12, 31, 12, 0, 0},
      {"x", 7, 0.125f, 123456789.123456789, 2.5, 2000, 2, 29, 1, 2, 3},
  };
  for (const Rec& r : recs) {
    CDataValueSet* s = t.AddSet(nullptr);
    const CNVXDateTime dt = test::DT(r.y, r.mo, r.d, r.h, r.mi, r.s);
    s->AddTxt(r.name);
    s->AddIntVal(r.count);
    s->AddFloatVal(r.price);
    s->AddDoubleVal(r.exact);
    s->AddDoubleVal(r.big);
    s->AddDTVal(&dt);
    s->AddDTVal(&dt);
  }
  const std::string path = dir.Sub("sample.csv");
  CTxt err;
  ASSERT_EQ(t.SaveToFile(path.c_str(), err), 0);
  // An intended change to the file layout has to be made in this sample as well. The path is
  // joined as adjacent literals, so KARVEL_SOURCE_DIR must be a quoted string.
  const std::string want = test::ReadAll(KARVEL_SOURCE_DIR "/tests/values/table_sample.txt");
  // Stops here when the sample cannot be read, rather than reporting a confusing difference from
  // an empty text.
  ASSERT_FALSE(want.empty()) << "tests/values/table_sample.txt is missing";
  EXPECT_EQ(test::ReadAll(path), want);
}

TEST(DataValueTable, AnOutsideCsvReaderReadsTheSavedValues) {
  test::TempDir dir;
  CDataValueTable t;
  AddTradeFields(t);
  t.AddFld("Cost", DVT_DOUBLE, 12, 3);
  // The names cover a plain text, one with the separator, one with a line break and one that
  // starts with a quote. None holds '|', which separates the cells in the reader's output.
  const struct {
    const char* name;
    int qty;
    float px;
    double cost;
  } rows[] = {{"plain", 1, 2.5f, 1234.5},
              {"comma, inside", -3, -0.75f, 0.001},
              {"two\r\nlines", 0, 100.0f, -99999.999},
              {"\"leading", 12345, 0.01f, 0.0}};
  // Row fills the three trade columns and Cost is added to the set it returns, in the order the
  // fields were declared.
  for (const auto& r : rows) Row(t, r.name, r.qty, r.px)->AddDoubleVal(r.cost);
  const std::string path = dir.Sub("read back.csv");
  CTxt err;
  ASSERT_EQ(t.SaveToFile(path.c_str(), err), 0) << err.GetData();

  const std::string out = dir.Sub("reader.out");
  test::ServerProcess reader({"/usr/bin/python3", KARVEL_SOURCE_DIR "/tests/values/read_table.py", path}, {}, out);
  // Waits at most 3000 times 10 ms, about 30 seconds, so a reader that hangs fails the test
  // instead of blocking it.
  for (int i = 0; i < 3000 && reader.Running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_FALSE(reader.Running()) << "the Python reader did not finish; see " << out;
  std::vector<std::string> lines;
  std::istringstream in(test::ReadAll(out));
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  // One header line and four rows. The count holds only if the reader prints the line break inside
  // "two\r\nlines" in escaped form, since a raw one would split that row.
  ASSERT_EQ(lines.size(), 5u) << test::ReadAll(out);
  EXPECT_EQ(lines[0], "Name|Qty|Px|Cost");
  for (std::size_t i = 0; i < 4; ++i) {
    std::vector<std::string> cells;
    std::istringstream cellIn(lines[i + 1]);
    for (std::string c; std::getline(cellIn, c, '|');) cells.push_back(c);
    ASSERT_EQ(cells.size(), 4u) << lines[i + 1];
    // A quoted cell keeps its 10 columns: the quotes (and a doubled quote)
    // take room from the text.
    std::string name;
    const std::string whole = rows[i].name;
    // Works out the expected name by the quoting rule itself. Just the first 10 characters are
    // searched, so a separator beyond the cut would not cause quoting.
    const bool quoted = whole.substr(0, 10).find_first_of(",\r\n") != std::string::npos || whole[0] == '"';
    // The two outer quotes use 2 of the 10 columns from the start, and a quote in the text uses 2
    // more. "comma, inside" becomes "comma, i" (2 + 8), and the name with the leading quote keeps
    // that quote and "leadin" (2 + 2 + 6).
    for (std::size_t k = 0, used = quoted ? 2 : 0; k < whole.size(); ++k) {
      used += quoted && whole[k] == '"' ? 2 : 1;
      if (used > 10) break;
      name += whole[k];
    }
    // Spells CR and LF as a backslash and a letter, to match the reader's output. The replacement
    // holds neither character, so the loop ends.
    for (std::size_t p; (p = name.find_first_of("\r\n")) != std::string::npos;)
      name.replace(p, 1, name[p] == '\r' ? "\\r" : "\\n");
    EXPECT_EQ(cells[0], name);
    EXPECT_EQ(std::stoi(cells[1]), rows[i].qty);
    // Px is saved with two decimals and Cost with three, so the tolerances are half a unit of the
    // last digit.
    EXPECT_NEAR(std::stod(cells[2]), rows[i].px, 0.005);
    EXPECT_NEAR(std::stod(cells[3]), rows[i].cost, 0.0005);
  }
}

// --- Series tables --------------------------------------------------------

struct Series {
  CDataValueTable t;
  // Here a set is a column of the series, not a row as in the save tests: X, then Y, then the
  // optional series numbers. An empty vector adds no set. The vectors are taken by value, which
  // lets the loop go over their addresses.
  Series(std::vector<float> x, std::vector<float> y, std::vector<float> ser = {}) {
    t.AddFld("X", DVT_FLOAT, 6, 2);
    t.AddFld("Y", DVT_FLOAT, 6, 2);
    for (auto* col : {&x, &y, &ser}) {
      if (col->empty()) continue;
      CDataValueSet* s = t.AddSet(nullptr);
      for (float v : *col) s->AddFloatVal(v);
    }
  }
};

// Collects the ranges by counting up until GetXRange reports an index past the end.
std::vector<std::pair<float, float>> XRanges(const CDataValueTable& t) {
  std::vector<std::pair<float, float>> out;
  float lo = 0, hi = 0;
  for (int i = 0; t.GetXRange(i, &lo, &hi) == 0; ++i) out.emplace_back(lo, hi);
  return out;
}

TEST(DataValueTable, CondensesRunsOfEqualX) {
  // Runs of equal X become one point with the mean Y: (10 + 20) / 2 = 15, then 30, then (40 + 50 +
  // 60) / 3 = 50. The three counts give the same three points, and each range starts and ends at
  // the X of its run.
  for (int count : {0, 2, 3}) {
    Series src({1, 1, 2, 3, 3, 3}, {10, 20, 30, 40, 50, 60});
    CDataValueTable out;
    CTxt err;
    ASSERT_EQ(src.t.CalcValueVariationsFlt(&out, err, count), 3) << count;
    EXPECT_EQ(Floats(out.FindSet("X")), (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(Floats(out.FindSet("Y")), (std::vector<float>{15, 30, 50}));
    EXPECT_EQ(XRanges(out), (std::vector<std::pair<float, float>>{{1, 1}, {2, 2}, {3, 3}}));
    // The result takes over the field descriptors of the source.
    EXPECT_STREQ(out.GetFld(0), "X\t3\t6\t2");
  }
  // With six different X values and a count of 3, three neighbours form a point: X 1, 2, 3 gives 2
  // and Y 10, 20, 30 gives 20. The range keeps the first and last X of the group.
  Series six({1, 2, 3, 4, 5, 6}, {10, 20, 30, 40, 50, 60});
  CDataValueTable out;
  CTxt err;
  ASSERT_EQ(six.t.CalcValueVariationsFlt(&out, err, 3), 2);
  EXPECT_EQ(Floats(out.GetSet(0)), (std::vector<float>{2, 5}));
  EXPECT_EQ(Floats(out.GetSet(1)), (std::vector<float>{20, 50}));
  EXPECT_EQ(XRanges(out), (std::vector<std::pair<float, float>>{{1, 3}, {4, 6}}));
}

TEST(DataValueTable, CondensesSeriesByBucketsOrChunks) {
  // Two series interleaved; four X values.
  const std::vector<float> x{1, 1, 2, 2, 3, 3, 4, 4}, y{10, 100, 20, 200, 30, 300, 40, 400}, s{1, 2, 1, 2, 1, 2, 1, 2};
  {
    Series src(x, y, s);
    CDataValueTable out;
    CTxt err;
    // Step 8 / 2 + 1 = 5: buckets 0..4 (X 1 to 3) and 5..7 (X 3 to 4).
    ASSERT_EQ(src.t.CalcValueVariationsFlt(&out, err, 2), 4) << err.GetData();
    // Both series share the bucket means of X: (1 + 1 + 2 + 2 + 3) / 5 = 1.8 and (3 + 4 + 4) / 3 =
    // 3.6666667. The result lists all points of series 1 before those of series 2.
    EXPECT_EQ(Floats(out.FindSet("X")), (std::vector<float>{1.8f, 3.6666667f, 1.8f, 3.6666667f}));
    // X = 3 ends one bucket and starts the next, so its Y counts in both: series 1 gives (10 + 20
    // + 30) / 3 = 20 and (30 + 40) / 2 = 35.
    EXPECT_EQ(Floats(out.FindSet("Y")), (std::vector<float>{20, 35, 200, 350}));
    EXPECT_EQ(Floats(out.FindSet("Ser")), (std::vector<float>{1, 1, 2, 2}));
    EXPECT_TRUE(XRanges(out).empty());
  }
  {
    ASSERT_EQ(WriteIniString("SYS", "SeriesUseValueRange", "NO"), 0);
    Series src(x, y, s);
    CDataValueTable out;
    CTxt err;
    const int n = src.t.CalcValueVariationsFlt(&out, err, 2);
    // The setting is put back before any check that could leave the test, so a failure here does
    // not change how later tests condense.
    WriteIniString("SYS", "SeriesUseValueRange", "YES");
    ASSERT_EQ(n, 4);
    // Chunks 0..4 and 5..7 by position, per series.
    EXPECT_EQ(Floats(out.FindSet("X")), (std::vector<float>{2, 4, 1.5f, 3.5f}));
    EXPECT_EQ(Floats(out.FindSet("Y")), (std::vector<float>{20, 40, 150, 350}));
  }
}

TEST(DataValueTable, RefusedCondensing) {
  struct Case {
    const char* name;
    std::vector<float> x, y, s;
    int xType, count, rc;
    const char* err;
  };
  // The number in the second message is the type found, here that of an int field. The values
  // themselves are floats in that case too, so the check goes by the declared field.
  const Case cases[] = {
      {"one set", {1}, {}, {}, DVT_FLOAT, 0, -1, "Need a two columns Table (X,Y)"},
      {"x not float", {1}, {1}, {}, DVT_INT, 0, -2, "X Column needs to be a float (2)"},
      {"lengths",
       {1, 2, 3, 4, 5},
       {1, 2, 3, 4},
       {},
       DVT_FLOAT,
       0,
       -3,
       "X and X Column needs same number of values (X=5, Y=4)"},
      {"series count 0", {1, 2}, {1, 2}, {1, 2}, DVT_FLOAT, 0, -4, "Series mode needs a count of 1 or more (0)"},
  };
  for (const Case& c : cases) {
    CDataValueTable src;
    src.AddFld("X", static_cast<DataValType>(c.xType), 6, 2);
    src.AddFld("Y", DVT_FLOAT, 6, 2);
    for (const auto* col : {&c.x, &c.y, &c.s}) {
      if (col->empty()) continue;
      CDataValueSet* s = src.AddSet(nullptr);
      for (float v : *col) s->AddFloatVal(v);
    }
    CDataValueTable out;
    // A marker field: finding it after the call shows that a refusal does not clear the output
    // table.
    out.AddFld("kept", DVT_TEXT, 1, 0);
    CTxt err;
    EXPECT_EQ(src.CalcValueVariationsFlt(&out, err, c.count), c.rc) << c.name;
    EXPECT_STREQ(err, c.err) << c.name;
    EXPECT_EQ(out.FindFld("kept"), 0) << c.name << ": out untouched";
  }
  Series self({1}, {1});
  CTxt err;
  // A table cannot be its own output; the call is refused and both sets remain.
  EXPECT_EQ(self.t.CalcValueVariationsFlt(&self.t, err, 0), -5);
  EXPECT_EQ(self.t.GetNumSet(), 2);
}

// Sorting by Y moves X along: Y 30, 10, 20 in rising order gives X 2, 3, 1. There are three points
// but two ranges, so the point at X = 3 gets its own X as both ends. The list stays two long, and
// the range of the point sorted last drops out.
TEST(DataValueTable, SortY) {
  for (int descending : {0, 1}) {
    Series src({1, 2, 3}, {30, 10, 20});
    src.t.AddXRange(0.5f, 1.5f);  // X ranges travel with their points
    src.t.AddXRange(1.5f, 2.5f);
    ASSERT_EQ(src.t.SortY(descending), 0);
    if (descending) {
      EXPECT_EQ(Floats(src.t.GetSet(0)), (std::vector<float>{1, 3, 2}));
      EXPECT_EQ(Floats(src.t.GetSet(1)), (std::vector<float>{30, 20, 10}));
      EXPECT_EQ(XRanges(src.t), (std::vector<std::pair<float, float>>{{0.5f, 1.5f}, {3, 3}}));
    } else {
      EXPECT_EQ(Floats(src.t.GetSet(0)), (std::vector<float>{2, 3, 1}));
      EXPECT_EQ(Floats(src.t.GetSet(1)), (std::vector<float>{10, 20, 30}));
      EXPECT_EQ(XRanges(src.t), (std::vector<std::pair<float, float>>{{1.5f, 2.5f}, {3, 3}}));
    }
  }
  // Sorting needs exactly the X and Y sets here; a third set is refused.
  Series three({1}, {1}, {1});
  EXPECT_EQ(three.t.SortY(0), -1);
}

// Members handed the table's own names and texts, with ten sets filling the
// set array's first allocation: each gives what it gives with a copy.
TEST(DataValueTable, MembersTakeTheTablesOwnTextsAtTheGrowthBoundary) {
  test::TempDir dir;
  using Call = std::function<int(CDataValueTable & t, const char* text, CTxt& err)>;
  // arg yields a pointer into the table or the message, and call hands that pointer to the member
  // under test.
  const struct {
    const char* what;
    std::function<const char*(CDataValueTable&, CTxt& err)> arg;
    Call call;
  } cases[] = {
      {"AddSet of a set's own name", [](CDataValueTable& t, CTxt&) { return t.GetSet(9)->m_txtName.GetData(); },
       [](CDataValueTable& t, const char* a, CTxt&) {
         const CDataValueSet* s = t.AddSet(a);
         // The index is returned because the set addresses of two tables can never agree.
         return t.m_arrSets.GetPtrIndex(const_cast<CDataValueSet*>(s));
       }},
      {"AddFld of a field's own descriptor", [](CDataValueTable& t, CTxt&) { return t.GetFld(0); },
       [](CDataValueTable& t, const char* a, CTxt&) { return t.AddFld(a, DVT_INT, 4, 0); }},
      {"AddFld of a set's name", [](CDataValueTable& t, CTxt&) { return t.GetSet(9)->m_txtName.GetData(); },
       [](CDataValueTable& t, const char* a, CTxt&) { return t.AddFld(a, DVT_INT, 4, 0); }},
      {"SaveToFile to the path in its message", [](CDataValueTable&, CTxt& err) { return err.GetData(); },
       [](CDataValueTable& t, const char* a, CTxt& err) { return t.SaveToFile(a, err); }},
  };
  for (const auto& c : cases) {
    CDataValueTable t, twin;
    CTxt err, twinErr;
    for (CDataValueTable* x : {&t, &twin}) {
      AddTradeFields(*x);
      for (int i = 0; i < 10; ++i) Row(*x, ("n" + std::to_string(i)).c_str(), i, 1.5f);
    }
    // The array has to be exactly full, so that one more set would move it and leave a pointer
    // into the old memory dangling. If the first allocation changes size, the number of rows above
    // must follow.
    ASSERT_EQ(t.m_arrSets.m_nMaxCount, 10);
    err = dir.Sub("own.csv").c_str();
    twinErr = dir.Sub("copy.csv").c_str();
    // The twin gets an independent copy of the text, so its result is the reference for the call
    // that passes the table's own memory.
    const std::string arg(c.arg(twin, twinErr));
    const int want = c.call(twin, arg.c_str(), twinErr);
    EXPECT_EQ(c.call(t, c.arg(t, err), err), want) << c.what;
    EXPECT_EQ(t.GetNumSet(), twin.GetNumSet()) << c.what;
    EXPECT_EQ(t.GetNumFld(), twin.GetNumFld()) << c.what;
    // The first three cases save nothing, so both files read as empty; the last one compares two
    // real tables.
    EXPECT_EQ(test::ReadAll(dir.Sub("own.csv")), test::ReadAll(dir.Sub("copy.csv"))) << c.what;
  }
}

}  // namespace
}  // namespace karvel
