/*
 * Exercises a pattern evaluator that turns a text file into a list of steps and runs them each
 * time a point is added to its series. A pattern must be loaded through Init before CalcPat is
 * called with values; the output is the line number of the last step passed, or the number
 * SetOutput gives. Scans look back for a point and move a cursor to it, and later steps can read a
 * step's result by its $name. The value 1e9 marks a point or result without a value. Several tests
 * run one series through two instances and demand the same results, since remembered search work
 * must not change what is found.
 */
#include "karvel/calc/CPatRec.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "karvel/base/Settings.h"
#include "karvel/calc/CalcPackLineOp.h"
#include "karvel/platform/Seams.h"
#include "support/RuleTable.h"
#include "support/TempDir.h"

namespace karvel {
namespace {

// Pattern files in a folder of the test's own, with a settings file there too.
class PatRecTest : public ::testing::Test {
 protected:
  // Loads `text` as a pattern file: Init's result, with `err`.
  int Load(CPatRec& pat, const std::string& text, int barLen = 0, int barRef = 0) {
    // Each call overwrites the same pattern.txt. An instance loaded earlier is not disturbed,
    // because Init has already turned the text into steps; the tests that load two different
    // patterns in a row rely on this.
    pat.SetFnDef(dir.Write("pattern.txt", text).c_str());
    return pat.Init(err, barLen, barRef);
  }
  // Feeds the second values and returns the outputs.
  static std::vector<float> Feed(CPatRec& pat, const std::vector<float>& values) {
    std::vector<float> outputs;
    for (const float v : values) {
      // Starts at -1, which is neither a line number nor the 0 of a failed pattern, so a call that
      // set no output would show up in the comparison.
      float out = -1;
      EXPECT_EQ(pat.CalcPat(0, v, 0, nullptr, &out), 1);
      outputs.push_back(out);
    }
    return outputs;
  }

  // Declared before settings, whose initialiser asks it for a path. Members are destroyed in
  // reverse, so the environment setting ends before the folder object does.
  test::TempDir dir;
  platform::ScopedEnv settings{"KARVEL_SETTINGS", dir.Sub("pat.ini").c_str()};
  CTxt err;
};

TEST_F(PatRecTest, CommentsAndEmptyLinesLoadNoStepAndTheOutputIsTheLastLinePassed) {
  CPatRec pat;
  ASSERT_EQ(Load(pat, "; a comment\r\n\r\nCheck Value GT 100\r\n"), 0) << static_cast<const char*>(err);
  ASSERT_EQ(pat.GetNumStep(), 1);
  EXPECT_EQ(pat.GetPatRecStep(0)->m_nLine, 3);
  EXPECT_EQ(Feed(pat, {150, 50}), (std::vector<float>{3, 0}));
}

TEST_F(PatRecTest, LoadErrorsNameTheLineAndTheField) {
  // An empty message means that the file must load. The last row shows that tabs part the fields
  // and that a condition may lack its number; $TimeNow is refused as a name although no line has
  // used it, because it is reserved.
  struct Case {
    const char* file;
    const char* message;
  } cases[] = {
      {"Check Value = 100", "Line#1: Unknown Condition '100' in Check Value = 100"},
      {"Look Value GT 1", "Line#1: Unknown Operation 'Look' in Look Value GT 1"},
      {"Check Volume GT 1", "Line#1: Unknown Object 'Volume' in Check Volume GT 1"},
      {"Check Time GT 25:99", "Line#1: Invalid Time Value in '25:99' in Check Time GT 25:99"},
      {"Calc $Nope + 1", "Line#1: Unknown Step Reference '$Nope' in Calc $Nope + 1"},
      {"Check Value GT $Nope", "Line#1: Name '$Nope' not defined in Check Value GT $Nope"},
      {"$A Scan PivotMax 2\n$A Check Value GT 1", "Line#2: Name '$A' already used in $A Check Value GT 1"},
      {"$TimeNow Check Value GT 1", "Line#1: Name '$TimeNow' already used in $TimeNow Check Value GT 1"},
      {"Check\tValue\tGT\t1\nCheck Value GE", ""},
  };
  for (const Case& c : cases) {
    CPatRec pat;
    const int result = Load(pat, c.file);
    EXPECT_EQ(result, *c.message ? -1 : 0) << c.file;
    EXPECT_STREQ(err, c.message) << c.file;
  }
  CPatRec pat;
  EXPECT_EQ(Load(pat, "Check Value EQ 100"), 0);
  EXPECT_EQ(Feed(pat, {100, 99}), (std::vector<float>{1, 0}));
}

TEST_F(PatRecTest, StepsBeforeAFaultyLineStay) {
  CPatRec pat;
  // A failed load does not clear the list: the two good lines stay as steps, so only the result
  // tells a caller that the file was not read to its end.
  EXPECT_EQ(Load(pat, "Check Value GT 1\nCheck Value GT 2\nBad\n"), -1);
  EXPECT_EQ(pat.GetNumStep(), 2);
}

// Points live in blocks that grow with the series: a point never moves, and
// one whose room cannot be had is left out while the steps still run.
TEST_F(PatRecTest, PointsStayWhereTheyWereAddedAndAMissingRoomLeavesOneOut) {
  CPatRec pat;
  ASSERT_EQ(Load(pat, "Check Value GE 0\n"), 0);
  // Holds the address of each point as it was when added. Comparing them after all 70000 are in
  // would catch storage that moves its elements when it grows.
  std::vector<const PatRecXY*> seen;
  for (int i = 0; i < 70000; ++i) {
    float out = -1;
    ASSERT_EQ(pat.CalcPat(0, static_cast<float>(i), 0, nullptr, &out), 1);
    seen.push_back(pat.GetXY(i));
  }
  // Looks at both sides of 1024, 2048 and 65536, and at the first and last points, as growth by
  // blocks is most likely to go wrong at such edges.
  for (const int i : {0, 1023, 1024, 2047, 2048, 65535, 65536, 69999}) {
    EXPECT_EQ(pat.GetXY(i), seen[static_cast<std::size_t>(i)]) << i;
    EXPECT_EQ(pat.GetValY(i), static_cast<float>(i)) << i;
  }

  // The first point asks for the first block of room, which fails.
  CPatRec empty;
  ASSERT_EQ(Load(empty, "Check Value GE 0\n"), 0);
  float out = -1;
  {
    platform::ScopedAllocationFailure failing(1);
    EXPECT_EQ(empty.CalcPat(0, 7, 0, nullptr, &out), 1);
  }
  EXPECT_EQ(out, 0) << "no point: the check reads no value";
  EXPECT_EQ(empty.GetNumXY(), 0);
  // The dropped point leaves no gap: 8 becomes point 0, so indexes count the stored points, not
  // the calls.
  EXPECT_EQ(Feed(empty, {8}), std::vector<float>{1}) << "the next point finds room";
  EXPECT_EQ(empty.GetValY(0), 8);
}

TEST_F(PatRecTest, ScanForASwingHighMovesTheCursor) {
  CPatRec pat;
  ASSERT_EQ(Load(pat, "$Top Scan PivotMax 2 2\n"), 0);
  // The 5 at index 2 has 3 and 1 on its left but only the 4 on its right. It already counts as a
  // swing high, and the 2 fed later completes the right side without changing the result.
  const std::vector<float> out = Feed(pat, {1, 3, 5, 4});
  EXPECT_EQ(out.back(), 1) << "one right neighbour is enough at the newest end";
  // The pattern spells the name $Top, so this also shows that names are found without regard to
  // case.
  CPatRecStep* top = pat.FindStepName("$top");
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->m_fResult, 5);
  EXPECT_EQ(top->m_nResultIdx, 2);
  Feed(pat, {2});
  EXPECT_EQ(top->m_nResultIdx, 2);
  EXPECT_EQ(pat.m_nCursor, 2);
}

TEST_F(PatRecTest, SwingTests) {
  CPatRec pat;
  // The 1e9 at index 5 cuts the series, so the 7 at index 6 has no left neighbours to count. A
  // null output pointer is allowed, and the steps do not matter here because no pattern is loaded.
  for (const float v : {1.f, 3.f, 5.f, 4.f, 2.f, 1e9f, 7.f, 6.f}) pat.CalcPat(0, v, 0, nullptr, nullptr);
  struct Case {
    int isMin, i, left, right, expected;
  } cases[] = {
      {0, 2, 2, 2, 1},  // 5 over 1, 3 and 4, 2
      {0, 1, 2, 2, 0},  // 3 is below 5
      {0, 0, 1, 1, 0},  // 1 is below 3
      {1, 0, 1, 1, 1},  // a low at the first point: no left neighbour, one fewer than asked
      {1, 0, 2, 1, 0},  // two asked on the left, none there
      {0, 6, 1, 1, 1},  // the marker before it ends the left side early
      {0, 6, 3, 1, 0},  // ... but not two bars short
      {0, 5, 1, 1, 0},  // a point without a value is never a swing high
      {1, 5, 1, 1, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(pat.CheckPivot(c.isMin, c.i, c.left, c.right), c.expected)
        << "isMin " << c.isMin << " at " << c.i << " " << c.left << "/" << c.right;
}

TEST_F(PatRecTest, SetOutputReplacesLineNumbers) {
  CPatRec pat;
  ASSERT_EQ(Load(pat, "Check Value GT 10\nSetOutput 7\n"), 0);
  EXPECT_EQ(pat.m_bHasSetOutput, 1);
  // With 11 the check passes and SetOutput gives 7 in place of a line number; with 9 the check
  // fails, SetOutput is not reached and the output is 0.
  EXPECT_EQ(Feed(pat, {11, 9}), (std::vector<float>{7, 0}));
}

TEST_F(PatRecTest, CalculationsAndReferences) {
  CPatRec pat;
  ASSERT_EQ(Load(pat,
                 "$D Calc Value / 0\n$E Calc Value - 5\n$F Calc $E * 2\n$G Calc Value GT $E\n"
                 "Check $F Range 9 11\n$H Calc Value Range 1 2\n"),
            0)
      << static_cast<const char*>(err);
  float out = 0;
  // With the value 10, $E is 10 - 5 = 5, $F is 5 * 2 = 10, which lies within 9 to 11, and $G is 1
  // because 10 is greater than 5. Dividing by zero gives infinity and does not stop the run.
  pat.CalcPat(0, 10, 0, nullptr, &out);
  EXPECT_TRUE(std::isinf(pat.FindStepName("$D")->m_fResult));
  EXPECT_EQ(pat.FindStepName("$E")->m_fResult, 5);
  EXPECT_EQ(pat.FindStepName("$F")->m_fResult, 10);
  EXPECT_EQ(pat.FindStepName("$G")->m_fResult, 1);
  // Range is no calculation, so $H holds the marker for no value; the line still counts as passed,
  // which makes the output 6.
  EXPECT_EQ(pat.FindStepName("$H")->m_fResult, 1e9f);
  EXPECT_EQ(out, 6);
}

TEST_F(PatRecTest, TimeSpansBecomeBarsForPivots) {
  CPatRec pat;
  ASSERT_EQ(Load(pat, "Scan PivotMin 5Min 120sec\nCheck Value LT 2Min\n", 60), 0);
  EXPECT_EQ(pat.GetPatRecStep(0)->GetFloatVal(0), 5);
  EXPECT_EQ(pat.GetPatRecStep(0)->GetFloatVal(1), 2);
  EXPECT_EQ(pat.GetPatRecStep(1)->GetFloatVal(0), 120) << "seconds where the operands are no spans";
}

TEST_F(PatRecTest, StepNamesAreReadBeforeTimeWords) {
  CPatRec pat;
  ASSERT_EQ(Load(pat, "$MinLow Calc Value + 0\n$SecHigh Calc Value * 2\nCheck Value LT $SecHigh\n"), 0)
      << static_cast<const char*>(err);
  EXPECT_EQ(Feed(pat, {3}), (std::vector<float>{3}));
  EXPECT_EQ(pat.GetPatRecStep(2)->GetFloatVal(0), 6);
}

TEST_F(PatRecTest, TimeObjectsAndDifferences) {
  CPatRec pat;
  ASSERT_EQ(Load(pat,
                 "$T Scan Value GT 4\nTimeDifferenceNow $T\nCheck Time GE 9:29\n"
                 "$Now Calc $TimeNow + 1\n"),
            0)
      << static_cast<const char*>(err);
  std::vector<float> outputs;
  const float values[] = {5, 1, 2};
  for (int i = 0; i < 3; ++i) {
    CNVXDateTime t;
    // The time is given as hhmmss, so adding 100 per bar gives 9:29:00, 9:30:00 and 9:31:00.
    t.SetDT(20240102u, static_cast<std::uint32_t>(92900 + i * 100));
    float out = 0;
    pat.CalcPat(0, values[i], 0, &t, &out);
    outputs.push_back(out);
  }
  EXPECT_EQ(outputs, (std::vector<float>{3, 3, 3})) << "the last step reads nothing from a reserved name";
  // The scan finds the 5 at the first bar, and from 9:29:00 to 9:31:00 is 120 seconds.
  EXPECT_EQ(pat.GetPatRecStep(1)->m_fResult, 120);
}

TEST_F(PatRecTest, BarByBarAndRerunsGiveTheSameOutputs) {
  const std::string file =
      "$Top Scan PivotMax 2 2\n$Low Scan PivotMin 2 2\nCheck $Top GT $Low\n"
      "$Gap Calc $Top - 0\nCheck ValueNow GT 3\n";
  std::vector<float> series;
  // Every seventh point, from the first on, is one without a value. The small number added to 1e9
  // there is lost in rounding, as floats of that size are 64 apart, so the sum is exactly the
  // marker.
  for (int i = 0; i < 60; ++i) series.push_back(static_cast<float>((i * 37) % 11) + (i % 7 == 0 ? 1e9f : 0));
  CPatRec fed;
  ASSERT_EQ(Load(fed, file), 0);
  const std::vector<float> byBar = Feed(fed, series);
  // Prefixes of 1, 8, 15 and so on up to 57 bars go into a new instance each. Its last output must
  // equal the one the long run gave at that bar, so no state carried along may alter a result.
  for (std::size_t n = 1; n <= series.size(); n += 7) {
    CPatRec again;
    ASSERT_EQ(Load(again, file), 0);
    const std::vector<float> rerun = Feed(again, std::vector<float>(series.begin(), series.begin() + n));
    EXPECT_EQ(rerun.back(), byBar[n - 1]) << "bar " << n;
  }
}

TEST_F(PatRecTest, RememberedSwingsGiveWhatTestingEveryPointGives) {
  const std::string file =
      "$Top Scan PivotMax 3 2\n$Low Scan PivotMin 2 3\nCheck $Top GT $Low\n"
      "$Next Scan PivotMax 1 1\nCheck Value LT $Top\n";
  CPatRec remembered, tested;
  ASSERT_EQ(Load(remembered, file), 0);
  ASSERT_EQ(Load(tested, file), 0);
  tested.m_nVerbose = 1;  // traces every swing found, so it tests every point
  // A small generator with a fixed seed, wrapping at 32 bits, gives the same series on every run,
  // so a failing bar can be found again.
  std::uint32_t seed = 7;
  testing::internal::CaptureStdout();
  for (int i = 0; i < 400; ++i) {
    seed = seed * 1103515245u + 12345u;
    // Values are whole numbers from 0 to 22, so equal neighbours are common and the handling of
    // ties is tested too; about one in fifty is a point without a value.
    const float v = (seed >> 16) % 50 == 0 ? 1e9f : static_cast<float>((seed >> 16) % 23);
    float a = 0, b = 0;
    remembered.CalcPat(0, v, 0, nullptr, &a);
    tested.CalcPat(0, v, 0, nullptr, &b);
    ASSERT_EQ(a, b) << "bar " << i;
    // Equal outputs are not enough: both scans could pass while standing on different points,
    // which would mislead a later step.
    for (int s = 0; s < remembered.GetNumStep(); ++s)
      ASSERT_EQ(remembered.GetPatRecStep(s)->m_nResultIdx, tested.GetPatRecStep(s)->m_nResultIdx)
          << "bar " << i << " step " << s;
  }
  testing::internal::GetCapturedStdout();
}

// The cursor's trace lines of a run (the other lines name the steps, which
// differ between the two forms of a pattern).
std::string CursorLines(const std::string& trace) {
  std::string out;
  // Copies from "Cursor[" to the end of the line and drops what stands before it. The next search
  // starts one character on, or it would find the same place for ever; a last line without a
  // newline is taken whole because substr stops at the end.
  for (std::size_t at = trace.find("Cursor["); at != std::string::npos; at = trace.find("Cursor[", at + 1))
    out += trace.substr(at, trace.find('\n', at) - at) + '\n';
  return out;
}

// Value scans with fixed operands remember what they tested; the same scans
// with operands read from steps (the same numbers) test every point from the
// cursor back on each run. Both must find the same points, bar by bar, with
// the same trace.
TEST_F(PatRecTest, RememberedValueScansGiveWhatTestingEveryPointGives) {
  // The read form makes its operand from steps: Points * 0 is 0, and adding 19 gives 19, the
  // number the fixed form has in its text. One operand read this way is enough, as in the Range
  // row where just the lower bound comes from $C.
  struct Case {
    const char* fixed;
    const char* read;
    bool moves = true;  // false: never passes (the scans that grew with the square of the bars)
  } cases[] = {
      {"$S Scan Value GT 19\n", "$K Calc Points * 0\n$C Calc $K + 19\n$S Scan Value GT $C\n"},
      {"$S Scan Value EQ 1e9\n", "$K Calc Points * 0\n$C Calc $K + 1e9\n$S Scan Value EQ $C\n", false},
      {"$S Scan Value Range 3 5\nCheck Value LT 9\n$T Scan Value LE 1\n",
       "$K Calc Points * 0\n$C Calc $K + 3\n$S Scan Value Range $C 5\nCheck Value LT 9\n"
       "$D Calc $K + 1\n$T Scan Value LE $D\n"},
      {"$S Scan Value NoRange 2 20\n$T Scan ValueNow GT 11\n",
       "$K Calc Points * 0\n$C Calc $K + 20\n$S Scan Value NoRange 2 $C\n$T Scan ValueNow GT 11\n"},
      {"$S Scan Time GE 0\n", "$K Calc Points * 0\n$S Scan Time GE $K\n"},
      {"$S Scan Value GT 1000\n", "$K Calc Points * 0\n$C Calc $K + 1000\n$S Scan Value GT $C\n", false},
  };
  for (const Case& c : cases) {
    CPatRec remembered, tested;
    ASSERT_EQ(Load(remembered, c.fixed), 0) << c.fixed << static_cast<const char*>(err);
    ASSERT_EQ(Load(tested, c.read), 0) << c.read << static_cast<const char*>(err);
    // Tracing is on in both, so here the difference lies in the operands alone, unlike the swing
    // test, where tracing itself makes one instance test every point.
    remembered.m_nVerbose = tested.m_nVerbose = 1;
    // Two empty traces also compare equal, so this records whether the cursor was ever traced; the
    // check after the loop compares it with what the row expects.
    bool traced = false;
    std::uint32_t seed = 11;
    for (int i = 0; i < 600; ++i) {
      seed = seed * 1103515245u + 12345u;
      const float v = (seed >> 16) % 40 == 0 ? 1e9f : static_cast<float>((seed >> 16) % 23);
      float a = 0, b = 0;
      testing::internal::CaptureStdout();
      remembered.CalcPat(0, v, 0, nullptr, &a);
      const std::string traceA = testing::internal::GetCapturedStdout();
      testing::internal::CaptureStdout();
      tested.CalcPat(0, v, 0, nullptr, &b);
      const std::string traceB = testing::internal::GetCapturedStdout();
      ASSERT_EQ(remembered.m_nCursor, tested.m_nCursor) << c.fixed << "bar " << i;
      ASSERT_EQ(CursorLines(traceA), CursorLines(traceB)) << c.fixed << "bar " << i;
      traced = traced || !CursorLines(traceA).empty();
      for (const char* name : {"$S", "$T"}) {
        const CPatRecStep* x = remembered.FindStepName(name);
        const CPatRecStep* y = tested.FindStepName(name);
        // Not every row has a second scan, so $T may be absent from both.
        if (!x) continue;
        ASSERT_NE(y, nullptr);
        ASSERT_EQ(x->m_nResultIdx, y->m_nResultIdx) << c.fixed << "bar " << i << " " << name;
        ASSERT_EQ(x->m_fResult, y->m_fResult) << c.fixed << "bar " << i << " " << name;
      }
    }
    EXPECT_EQ(traced, c.moves) << c.fixed << "the cursor's moves are traced";
  }
}

TEST_F(PatRecTest, DefinitionFolder) {
  CPatRec pat;
  // No path is given, so this goes to the settings file that the fixture put in the environment.
  // The trailing backslash must not appear in the folder read back.
  WriteIniString("SYS", "Library", (dir.Sub("lib") + "\\").c_str());
  CTxt folder;
  pat.GetDefFolder(folder);
  EXPECT_EQ(std::string(folder), dir.Sub("lib"));
  dir.Write("lib/bare.pat", "Check Value GT 0\n");
  // A name without a folder is looked up in the definition folder, here lib.
  pat.SetFnDef("bare.pat");
  EXPECT_EQ(pat.Init(err, 0, 0), 0) << static_cast<const char*>(err);
  EXPECT_EQ(pat.GetNumStep(), 1);

  pat.SetFnDef("missing.pat");
  EXPECT_EQ(pat.Init(err, 0, 0), -1);
  // Searching backwards from position 0 can match only at the start, so this compares the
  // beginning of the message and leaves open the system's error text in the brackets.
  EXPECT_EQ(std::string(err).rfind("PatRecInit: Cannot open " + dir.Sub("lib") + "/missing.pat (", 0), 0u)
      << static_cast<const char*>(err);

  WriteIniString("SYS", "Library", "");
  pat.GetDefFolder(folder);
  // The folder before the last 12 characters depends on where the program runs, so only the ending
  // is compared.
  EXPECT_EQ(std::string(folder).substr(std::string(folder).size() - 12), "/Definitions");
}

// Rules of loading and scanning, one row each: what the calls give, as
// text, against what they must give.
TEST_F(PatRecTest, RulesAsStated) {
  const std::string defs = dir.Sub("defs");
  WriteIniString("SYS", "Library", defs.c_str());
  dir.Write("defs/a..b", "Check Value GT 0\n");
  auto outputs = [this](const std::string& text) {
    CPatRec pat;
    // A failed load returns its message, so a row can tell it from a pattern that loads and gives
    // 0.
    if (Load(pat, text) != 0) return std::string("load failed: ") + static_cast<const char*>(err);
    std::string joined;
    for (const float v : Feed(pat, {1, 3, 5}))
      joined += (joined.empty() ? "" : " ") + std::to_string(static_cast<int>(v));
    return joined;
  };
  // A line operation of the pattern kind, defined in the test's folder as
  // the current folder: its result, file name and steps, or its message.
  auto define = [&](const char* def) {
    // The current folder belongs to the whole process, so it is put back right after InitLineOp,
    // before either return.
    const auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    CalcPackLineOp op;
    CString message;
    float par[5] = {};
    const int r = op.InitLineOp(def, par, "P", 0, 0, nullptr, message);
    std::filesystem::current_path(cwd);
    std::string text = std::to_string(r) + " ";
    if (r != 0) return text + std::string(message);
    return text + static_cast<const char*>(op.m_PatRec.m_txtFnDef) + ", " + std::to_string(op.m_PatRec.GetNumStep()) +
           " step";
  };
  // Stands outside defs and is found through the current folder, whereas a..b exists only in defs.
  dir.Write("swing", "Check Value GT 0\n");
  // In the two swing rows it is the scan that fails, not the load: "0 0 0" means that no line
  // passed at any of the three values, and "1 1 1" that the Calc line did and the scan after it
  // did not.
  test::ExpectRules({
      {"a swing scan without its count fails", [&] { return outputs("Scan PivotMax\n"); }, "0 0 0"},
      {"a swing scan whose count is a step without a value fails",
       [&] { return outputs("$N Calc Value Range 1 2\nScan PivotMax $N\n"); }, "1 1 1"},
      {"a file of the name given is read where it stands", [&] { return define("Pattern@swing"); }, "0 swing, 1 step"},
      {"a plain name may hold two dots", [&] { return define("Pattern@a..b"); }, "0 a..b, 1 step"},
      {"a missing file: the message names the one path tried", [&] { return define("Pattern@missing"); },
       "-10 PatRecInit: Cannot open " + defs + "/missing (" + std::strerror(ENOENT) + ")"},
  });
}

TEST(PatRecKeywords, Tables) {
  // Words match without regard to case but only as a whole, so "Checks" is not Check. A leading $
  // makes the object a step whatever name follows, ">=" means the same as GE, and a null text
  // gives the None value.
  EXPECT_EQ(CPatRecStep::GetPatRecOpFromTxt("timedifferencenow"), PatRecOpTimeDiffNow);
  EXPECT_EQ(CPatRecStep::GetPatRecOpFromTxt("Checks"), PatRecOpNone);
  EXPECT_EQ(CPatRecStep::GetPatRecObjFromTxt("$x"), PatRecObjStep);
  EXPECT_EQ(CPatRecStep::GetPatRecObjFromTxt("PIVOTMAX"), PatRecObjPivotMax);
  EXPECT_EQ(CPatRecStep::GetPatRecCondFromTxt(">="), PatRecCondGE);
  EXPECT_EQ(CPatRecStep::GetPatRecCondFromTxt("norange"), PatRecCondNoRange);
  EXPECT_EQ(CPatRecStep::GetPatRecCondFromTxt(nullptr), PatRecCondNone);
}

}  // namespace
}  // namespace karvel
