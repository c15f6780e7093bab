/*
 * Checks how CalcPackLineOp reads its definition string and how its stored values, points and
 * links behave when used directly. InitLineOp turns keywords into flag bits, one operation type, a
 * verbose level, a title and, for Pattern@, a loaded pattern file; errors come back as a negative
 * code with a text. The later tests skip the definition where they can: they add points by hand
 * and query lines and flags, or tie two ops together through m_pLink and destroy them in either
 * order.
 */
#include "karvel/calc/CalcPackLineOp.h"

#include <gtest/gtest.h>

#include <string>

#include "karvel/base/Settings.h"
#include "karvel/platform/Seams.h"
#include "support/TempDir.h"

namespace karvel {
namespace {

float kPar[5] = {14, 0, 0, 0, 0};

// Case and blanks around keywords do not matter. Two operations in one definition both set their
// bits but yield one type: Accu/Line has flags 0x11 and is LineOpAccu. A definition with no
// operation gives -2 and an unknown word -1, both with the flags still 0.
TEST(LineOpDefinition, KeywordsFlagsAndTypes) {
  struct Case {
    const char* def;
    int result;
    std::uint32_t flags;
    LineOpType type;
    const char* err;
  } cases[] = {
      {"Pivot/High", 0, 0x10004, LineOpPivot, ""},
      {"pivot/HIGH", 0, 0x10004, LineOpPivot, ""},
      {" Pivot / High\t", 0, 0x10004, LineOpPivot, ""},
      {"Accu/Line", 0, 0x11, LineOpAccu, ""},
      {"ZeroCross/Regression", 0, 0x200800, LineOpZeroCross, ""},
      {"Regression/AngleDeg", 0, 0x208000, LineOpRegression, ""},
      {"High/Low", -2, 0, LineOpNone, "LineOp: Missing Main Operation in High/Low"},
      {"Pivot/Foo", -1, 0, LineOpNone, "LineOp: Unknown command 'Foo' in Pivot/Foo"},
  };
  for (const Case& c : cases) {
    CalcPackLineOp op;
    CString err;
    EXPECT_EQ(op.InitLineOp(c.def, kPar, "N", 0, 0, nullptr, err), c.result) << c.def;
    EXPECT_EQ(op.m_nFlags, c.flags) << c.def;
    EXPECT_EQ(op.m_nType, c.type) << c.def;
    EXPECT_STREQ(err, c.err) << c.def;
  }
}

// The digit after the keyword is the level; a missing digit or a 0 still means level 1, so the
// keyword cannot switch tracing off.
TEST(LineOpDefinition, VerboseLevels) {
  struct Case {
    const char* def;
    int level;
  } cases[] = {{"Pivot/Verbose3", 3}, {"Pivot/Verbose", 1}, {"Pivot/Verbose0", 1}, {"Pivot/Verb", 1}};
  for (const Case& c : cases) {
    CalcPackLineOp op;
    CString err;
    ASSERT_EQ(op.InitLineOp(c.def, kPar, "N", 0, 0, nullptr, err), 0) << c.def;
    EXPECT_EQ(op.m_nVerbose, c.level) << c.def;
  }
}

TEST(LineOpDefinition, EachDefinitionAddsItsFlagsAndAFailureKeepsThem) {
  CalcPackLineOp op;
  CString err;
  ASSERT_EQ(op.InitLineOp("Accu/High", kPar, "N", 0, 0, nullptr, err), 0);
  ASSERT_EQ(op.InitLineOp("Pivot/Low", kPar, "N", 0, 0, nullptr, err), 0);
  // The bits of both definitions: 0x10004, as for Pivot/High, with 0x10 from Accu and 0x20000 from
  // Low. The type follows the second definition.
  EXPECT_EQ(op.m_nFlags, 0x30014u);
  EXPECT_EQ(op.m_nType, LineOpPivot);
  // Line is a known keyword ahead of the bad one, yet its bit 0x1 is not left behind: a failed
  // definition changes neither flags nor type.
  EXPECT_EQ(op.InitLineOp("Line/Bogus", kPar, "N", 0, 0, nullptr, err), -1);
  EXPECT_EQ(op.m_nFlags, 0x30014u);
  EXPECT_EQ(op.m_nType, LineOpPivot);
}

TEST(LineOpDefinition, Titles) {
  CalcPackLineOp op;
  CString err;
  float par[5] = {5, 0, 2.5f, 0, 0};
  ASSERT_EQ(op.InitLineOp("Pivot", par, "RSI14", 0, 0, "RSI", err), 0);
  // A given title replaces both name and definition. All five parameters have a place, and those
  // that are 0 are left blank.
  EXPECT_STREQ(op.m_strTitle, "RSI, Par=5,,2.5,,");
  ASSERT_EQ(op.InitLineOp("Pivot/High", kPar, "Top", 0, 0, nullptr, err), 0);
  EXPECT_STREQ(op.m_strTitle, "Top,\"Pivot/High\", Par=14,,,,");
}

class LineOpPatternTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteIniString("SYS", "Library", dir.Sub("defs").c_str());
    dir.Write("defs/swing", "Check Value GT 1\n");
  }
  // Must stay declared before settings, which takes its path from it. Both exist before SetUp
  // runs, so the library folder is written with KARVEL_SETTINGS already pointing into the
  // temporary folder.
  test::TempDir dir;
  platform::ScopedEnv settings{"KARVEL_SETTINGS", dir.Sub("op.ini").c_str()};
};

TEST_F(LineOpPatternTest, PatternFilesAreBareNamesInTheDefinitionFolder) {
  CalcPackLineOp op;
  CString err;
  ASSERT_EQ(op.InitLineOp("Pattern@swing/Verbose2", kPar, "P", 0, 0, nullptr, err), 0) << static_cast<const char*>(err);
  EXPECT_EQ(op.m_nType, LineOpPattern);
  EXPECT_EQ(op.m_PatRec.GetNumStep(), 1);
  EXPECT_EQ(op.m_PatRec.m_nVerbose, 2);
  // Parent folders, separators, a drive prefix and an empty name are all refused before a file is
  // opened.
  for (const char* def : {"Pattern@..", "Pattern@..\\swing", "Pattern@defs\\swing", "Pattern@C:swing", "Pattern@"}) {
    CalcPackLineOp refused;
    EXPECT_EQ(refused.InitLineOp(def, kPar, "P", 0, 0, nullptr, err), -10) << def;
    EXPECT_NE(std::string(err).find("not a bare name"), std::string::npos) << def;
  }
  CalcPackLineOp missing;
  EXPECT_EQ(missing.InitLineOp("Pattern@nothere@x", kPar, "P", 0, 0, nullptr, err), -10);
  // The code is -10 here too; only the text tells a file that cannot be opened from a name that is
  // refused.
  EXPECT_NE(std::string(err).find("PatRecInit: Cannot open"), std::string::npos);
}

TEST(LineOpValues, EmptyInputs) {
  CalcPackLineOp skip, zero;
  CString err;
  ASSERT_EQ(skip.InitLineOp("Line/SkipEmpty", kPar, "S", 0, 0, nullptr, err), 0);
  ASSERT_EQ(zero.InitLineOp("Line/Empty0", kPar, "Z", 0, 0, nullptr, err), 0);
  float out = 0;
  EXPECT_EQ(skip.AddEnvVal(1e9f, &out), 0);
  EXPECT_EQ(skip.GetNumEnvVal(), 0);
  zero.AddEnvVal(1e9f, &out);
  ASSERT_EQ(zero.GetNumEnvVal(), 1);
  EXPECT_EQ(zero.GetEnvValDirect(0), 0);
  // Only index 0 is filled; reading past the end gives the no-value mark 1e9f.
  EXPECT_EQ(zero.GetEnvValDirect(1), 1e9f);
  zero.AddEnvVal(-2.5f, &out);
  EXPECT_EQ(zero.GetEnvValDirect(1), -2.5f);
}

// The two points make a line rising 10 a bar. GetEnvVal answers only from bar 10 to bar 20, both
// included; the continued and extended forms go on past the end, 200 + 5 * 10 = 250 at bar 25.
TEST(LineOpPoints, LineThroughThePoints) {
  CalcPackLineOp op;
  op.AddEnvPt(10, 100);
  op.AddEnvPt(20, 200);
  float v = 0;
  struct Case {
    int bar, found;
    float value;
  } cases[] = {{15, 1, 150}, {20, 1, 200}, {10, 1, 100}, {21, 0, 0}, {9, 0, 0}};
  for (const Case& c : cases) {
    v = 0;
    EXPECT_EQ(op.GetEnvVal(c.bar, &v), c.found) << c.bar;
    EXPECT_EQ(v, c.value) << c.bar;
  }
  ASSERT_EQ(op.GetEnvValContinued(25, &v), 1);
  EXPECT_EQ(v, 250);
  int idx = 0;
  ASSERT_EQ(op.GetExtendedLine(25, &v, &idx), 1);
  EXPECT_EQ(v, 250);
  EXPECT_EQ(idx, 20);
  EXPECT_EQ(op.GetLastBegin(20), 10);
  EXPECT_EQ(op.GetShadowCnt(25), 5);
  // A point on the asked bar itself does not count, so the distance runs back to bar 10.
  EXPECT_EQ(op.GetShadowCnt(20), 10);
  op.AddEnvPt(25, 7)->SetGone();
  ASSERT_EQ(op.GetExtendedLine(25, &v, &idx), 1);
  EXPECT_EQ(v, 250) << "the point at bar 25 is passed over";
  op.DeleteGone();
  EXPECT_EQ(op.GetNumEnvPt(), 2);
  // With the gone point deleted, the two points at bar 30 become numbers 2 and 3, as used below. A
  // slope between them would divide by zero, so the later value, 9, holds.
  op.AddEnvPt(30, 5);
  op.AddEnvPt(30, 9);
  ASSERT_EQ(op.GetEnvValContinued(31, &v), 1);
  EXPECT_EQ(v, 9) << "no slope between points at the same bar";
  EXPECT_EQ(op.GetExtendedLine(op.GetEnvPt(2), op.GetEnvPt(3), 40, &v), 1);
  EXPECT_EQ(v, 9);
}

TEST(LineOpPoints, FlagSearches) {
  CalcPackLineOp op;
  CalcPackIdxPt* low = op.AddEnvPt(1, 1);
  low->m_nPtFlg = CalcPackIdxPt::kPivMin | CalcPackIdxPt::kFix;
  CalcPackIdxPt* high = op.AddEnvPt(2, 5);
  high->m_nPtFlg = CalcPackIdxPt::kPivMax;
  op.AddEnvPt(3, 2);
  // The search runs from the newest point back and one matching bit is enough; given a point, it
  // goes on with the older ones.
  EXPECT_EQ(op.FindEnvPtByFlg(0x30, nullptr), high);
  EXPECT_EQ(op.FindEnvPtByFlg(0x30, high), low);
  EXPECT_EQ(op.FindEnvPtByFlgExact(0x11, nullptr), low);
  // The exact search wants all the bits: the high lacks kFix, and the low is no high.
  EXPECT_EQ(op.FindEnvPtByFlgExact(0x21, nullptr), nullptr);
  // A position in the list, counted from 0, whereas FindEnvPtByIdx takes the bar number.
  EXPECT_EQ(op.FindEnvPtIdx(high), 1);
  EXPECT_EQ(op.FindEnvPtByIdx(3), op.GetLastEnvPt());
  CString text;
  low->GetTxtPackIdxPt(text);
  EXPECT_STREQ(text, "I[    1] Val=    1.0000, Flg=Fix/PivMin/");
}

TEST(LineOpLinks, ALinkNeverOutlivesItsSource) {
  CalcPackLineOp follower;
  {
    CalcPackLineOp source;
    follower.m_pLink = &source;
    EXPECT_EQ(static_cast<CalcPackLineOp*>(follower.m_pLink), &source);
  }
  EXPECT_EQ(static_cast<CalcPackLineOp*>(follower.m_pLink), nullptr);
  // The other order: the follower goes first and must take itself off the source. Nothing is
  // compared here; a stale entry would show when the source is destroyed.
  auto source = std::make_unique<CalcPackLineOp>();
  {
    CalcPackLineOp shortLived;
    shortLived.m_pLink = source.get();
  }
  source.reset();  // the gone follower left nothing behind
}

}  // namespace
}  // namespace karvel
