/*
 * Exercises INI settings at two levels: functions that work on a file by path, and CIniFile, which
 * parses text in memory, changes it and gives it back. A file test writes s.ini in a temporary
 * folder, calls a function, then checks the value read and often the raw bytes too, because a
 * write must leave the other lines as they were. Table tests cover the paths derived from an
 * executable's name and the US Eastern time offset around its switches. Environment variables are
 * shared by the whole process, so the tests that set one first save its old value and put it back
 * at the end.
 */
#include "karvel/base/Settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "karvel/base/CIniFile.h"
#include "karvel/compat/CString.h"
#include "karvel/platform/Clock.h"
#include "karvel/platform/Env.h"
#include "karvel/platform/FileSystem.h"
#include "karvel/platform/Seams.h"
#include "support/TempDir.h"

namespace karvel {
namespace {

using test::ReadAll;
using test::TempDir;

class SettingsTest : public ::testing::Test {
 protected:
  // Writes the whole file that path names, so a second call replaces the earlier content; the
  // table tests use this to start each row afresh.
  std::string Ini(const std::string& text) { return dir.Write("s.ini", text); }
  // The default is a text that no test stores, so a missing key can be told from a stored value.
  std::string Read(const char* section, const char* key, const char* def = "<none>") {
    char buf[1000];
    ReadIniText(section, key, def, buf, sizeof buf, path.c_str());
    return buf;
  }
  // Must stay ahead of path: members are initialised in order of declaration, and path is computed
  // from dir.
  TempDir dir;
  std::string path = dir.Sub("s.ini");
};

TEST_F(SettingsTest, ReadsSectionsAndKeysWithoutRegardToCase) {
  // Blanks around a plain value are dropped on reading, so Editor gives "vi -x"; quotes are taken
  // off but keep the blank inside them.
  Ini("; comment\r\n[SYS]\r\nEditor = vi -x \r\n[Other]\r\nEDITOR=no\r\nq=\"quoted \"\r\n");
  EXPECT_EQ(Read("sys", "EDITOR"), "vi -x");
  EXPECT_EQ(Read("OTHER", "editor"), "no");
  EXPECT_EQ(Read("Other", "q"), "quoted ");
  EXPECT_EQ(Read("SYS", "missing", "dflt"), "dflt");
  EXPECT_EQ(Read("NOSECTION", "Editor", nullptr), "");
  CString str;
  // The return value is the length of the text: "vi -x" has 5 characters.
  EXPECT_EQ(ReadIniString("SYS", "Editor", "", str, path.c_str()), 5);
  EXPECT_STREQ(str, "vi -x");
  // Four bytes hold three characters and the terminating NUL, so the value is cut to "vi " and the
  // result is 3, the count stored, not the full 5.
  char small[4];
  EXPECT_EQ(ReadIniText("SYS", "Editor", "", small, sizeof small, path.c_str()), 3);
  EXPECT_STREQ(small, "vi ");
}

TEST_F(SettingsTest, WriteKeepsOtherLinesAndAddsKeysToTheirSection) {
  Ini("; keep me\n[A]\nx=1\n\n[B]\ny=2\n");
  // The name matches without regard to case, and the line keeps the spelling already in the file:
  // x=10, not X=10.
  ASSERT_EQ(WriteIniString("a", "X", "10", path.c_str()), kIniOk);
  // A new key goes after the last line with text in its section, ahead of the blank line that
  // parts it from [B]; an unknown section such as C goes to the end of the file.
  ASSERT_EQ(WriteIniString("A", "z", "3", path.c_str()), kIniOk);
  ASSERT_EQ(WriteIniString("C", "w", "4", path.c_str()), kIniOk);
  EXPECT_EQ(ReadAll(path), "; keep me\n[A]\nx=10\nz=3\n\n[B]\ny=2\n[C]\nw=4\n");
  // A fresh file is written with CR LF line ends.
  const std::string fresh = dir.Sub("new.ini");
  ASSERT_EQ(WriteIniString("S", "k", "v", fresh.c_str()), kIniOk);
  EXPECT_EQ(ReadAll(fresh), "[S]\r\nk=v\r\n");
  // Null value removes the key, null key the section.
  ASSERT_EQ(WriteIniString("A", "x", nullptr, path.c_str()), kIniOk);
  ASSERT_EQ(WriteIniString("B", nullptr, nullptr, path.c_str()), kIniOk);
  // Removing section B takes its header and y=2 together, while the blank line before it belongs
  // to A and stays.
  EXPECT_EQ(ReadAll(path), "; keep me\n[A]\nz=3\n\n[C]\nw=4\n");
}

TEST_F(SettingsTest, RefusesTextsThatWouldNotReadBack) {
  Ini("[A]\nx=1\n");
  struct Case {
    const char *section, *key, *value;
  } cases[] = {
      {"A", "x", "two\nlines"}, {"A", "x", "cr\r"}, {"A]", "x", "v"}, {"A\n", "x", "v"}, {"A", "x=y", "v"},
      {"A", "k\r\n", "v"},      {"", "x", "v"},     {"A", " ", "v"},  {"A", "[x", "v"},  {"A", ";x", "v"},
  };
  // Each row has a part that could not come back as written. Key "x=y" with value "v" would become
  // the line x=y=v, which reads as key x with value "y=v"; a line break would split the entry in
  // two.
  for (const Case& c : cases) {
    EXPECT_EQ(WriteIniString(c.section, c.key, c.value, path.c_str()), kIniRefused)
        << c.section << "/" << c.key << "/" << c.value;
  }
  EXPECT_EQ(ReadAll(path), "[A]\nx=1\n");
}

TEST_F(SettingsTest, WriteFailureLeavesTheFileAndNoTemporaryFile) {
  EXPECT_EQ(WriteIniString("A", "x", "1", dir.Sub("nope/s.ini").c_str()), kIniWriteFailed);
  Ini("[A]\nx=1\n");
  {
    // Makes the sync step fail until the block ends. The save must then report failure and keep
    // the old file instead of going on with data not known to be on disk.
    platform::ScopedSync refused([](int) { return -1; });
    EXPECT_EQ(WriteIniString("A", "x", "2", path.c_str()), kIniWriteFailed);
  }
  EXPECT_EQ(Read("A", "x"), "1");
  EXPECT_EQ(ReadAll(path), "[A]\nx=1\n");
  int files = 0;
  // Counts what lies in the folder: s.ini alone gives 1, and a temporary file left behind would
  // make it 2.
  for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir.path())) ++files;
  EXPECT_EQ(files, 1);
}

// The save with a write failing at the first, second, third ... write: each
// failure is reported and leaves the old file whole and nothing beside it;
// once the fault lies past the last write the new value is in, complete.
TEST_F(SettingsTest, AWriteFailingAtAnyPointLosesNothing) {
  // The long key puts over 5000 bytes after the changed line, so a save stopped partway would show
  // as a lost tail when compared with this text.
  const std::string before = "[A]\nx=1\n[B]\n" + std::string(5000, 'k') + "=v\n";
  for (long nth = 1;; ++nth) {
    SCOPED_TRACE(nth);
    ASSERT_LE(nth, 100) << "the save never got past its writes";
    // Restores the starting text on each round, so that no round depends on what the one before it
    // left.
    Ini(before);
    int rc = 0;
    {
      // Lives only around the save, so the fixture's own write above and the reads below are
      // neither counted nor made to fail.
      platform::ScopedWriteFault fault(nth);
      rc = WriteIniString("A", "x", "2", path.c_str());
    }
    int files = 0;
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir.path())) ++files;
    EXPECT_EQ(files, 1);
    if (rc == kIniOk) {
      EXPECT_EQ(ReadAll(path), "[A]\nx=2\n[B]\n" + std::string(5000, 'k') + "=v\n");
      break;
    }
    EXPECT_EQ(rc, kIniWriteFailed);
    EXPECT_EQ(ReadAll(path), before);
    EXPECT_EQ(Read("A", "x"), "1");
  }
}

TEST_F(SettingsTest, SeesChangesMadeBehindItsBack) {
  Ini("[A]\nx=1\n");
  EXPECT_EQ(Read("A", "x"), "1");
  Ini("[A]\nx=22\n");  // another size
  EXPECT_EQ(Read("A", "x"), "22");
  std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) - std::chrono::hours(1));
  // Both texts are nine bytes long, so a reader that compared sizes alone would go on answering
  // 22.
  Ini("[A]\nx=33\n");  // same size, newer time
  EXPECT_EQ(Read("A", "x"), "33");
  std::filesystem::remove(path);
  // Once the file is gone the default comes back, not the value last seen.
  EXPECT_EQ(Read("A", "x"), "<none>");
}

TEST_F(SettingsTest, YesNoReadsAndNormalises) {
  // The default counts only when the key is missing: "1" is no yes word, so it gives 0 even with
  // default 1. The call also writes to the file: a missing key gets the default, "true" becomes
  // YES, but "yes" and "no" stay as spelled.
  struct Case {
    const char* stored;  // null: key missing
    int def;
    int result;
    const char* after;
  } cases[] = {
      {nullptr, 1, 1, "YES"}, {nullptr, 0, 0, "NO"}, {"true", 0, 1, "YES"}, {"1", 1, 0, "NO"},
      {"yes", 0, 1, "yes"},   {"no", 1, 0, "no"},    {"", 1, 0, "NO"},      {"TRUE", 0, 1, "YES"},
  };
  for (const Case& c : cases) {
    Ini(c.stored ? std::string("[SYS]\nLogShowTime=") + c.stored + "\n" : "[SYS]\n");
    EXPECT_EQ(ReadIniYesNo("SYS", "LogShowTime", c.def, path.c_str()), c.result) << c.stored;
    EXPECT_EQ(Read("SYS", "LogShowTime"), c.after) << c.stored;
  }
}

TEST_F(SettingsTest, IntReadsAndNormalises) {
  // Reading takes the leading number and stores it back in plain form: "12abc" becomes 12 and
  // "007" becomes 7. Text without a number gives 0, not the default 9, and 99999999999 is held at
  // the largest 32-bit int.
  struct Case {
    const char* stored;
    int def;
    int result;
    const char* after;
  } cases[] = {
      {nullptr, 42, 42, "42"}, {"12abc", 0, 12, "12"}, {"007", 0, 7, "7"},
      {"-5", 0, -5, "-5"},     {"abc", 9, 0, "0"},     {"99999999999", 0, 2147483647, "2147483647"},
  };
  for (const Case& c : cases) {
    Ini(c.stored ? std::string("[CHART]\nCursorWidth=") + c.stored + "\n" : "");
    EXPECT_EQ(ReadIniInt("CHART", "CursorWidth", c.def, path.c_str()), c.result) << c.stored;
    EXPECT_EQ(Read("CHART", "CursorWidth"), c.after) << c.stored;
  }
}

TEST_F(SettingsTest, InitIniStringKeepsOrFills) {
  Ini("[COLOR]\n1=red\n");
  // The fourth argument decides about a key that exists: 0 keeps "red", while 1 further down
  // replaces it with "blue".
  EXPECT_EQ(InitIniString("COLOR", "1", "blue", 0, path.c_str()), kIniOk);
  EXPECT_EQ(InitIniString("COLOR", "2", "green", 0, path.c_str()), kIniOk);
  EXPECT_EQ(Read("COLOR", "1"), "red");
  EXPECT_EQ(Read("COLOR", "2"), "green");
  EXPECT_EQ(InitIniString("COLOR", "1", "blue", 1, path.c_str()), kIniOk);
  EXPECT_EQ(Read("COLOR", "1"), "blue");
}

TEST_F(SettingsTest, DefaultFileFollowsTheEnvironment) {
  const std::string other = dir.Sub("other.ini");
  // Holds either a value or nothing, so the last line can tell a variable that was not set and
  // pass null for it.
  const auto saved = platform::GetEnv("KARVEL_SETTINGS");
  platform::SetEnv("KARVEL_SETTINGS", other.c_str());
  char buf[1000];
  EXPECT_EQ(GetIniPath(buf), static_cast<int>(other.size()));
  EXPECT_EQ(buf, other);
  // Without a path the call goes to the file the variable names. That file does not exist yet, so
  // it is created with the default, 1, written as YES.
  EXPECT_EQ(ReadIniYesNo("RELEASE", "WriteLog", 1), 1);
  EXPECT_EQ(ReadAll(other), "[RELEASE]\r\nWriteLog=YES\r\n");
  platform::SetEnv("KARVEL_SETTINGS", saved ? saved->c_str() : nullptr);
}

TEST(SettingsPaths, FolderAndFileFromTheExecutable) {
  // A last folder named Debug or Release, in either case, is dropped, but only as a whole name:
  // MyDebug stays. The same words are cut from the end of the program name, so ViewDebug gives
  // View.ini, unless nothing would be left, as with Debug.exe. The folder keeps its backslashes;
  // the INI path has forward slashes.
  struct Case {
    const char *exe, *folder, *ini;
  } cases[] = {
      {"C:\\Tools\\Proj\\Debug\\ViewDebug.exe", "C:\\Tools\\Proj", "C:/Tools/Proj/View.ini"},
      {"D:\\x\\Release\\AppRelease.exe", "D:\\x", "D:/x/App.ini"},
      {"D:\\x\\release\\App.EXE", "D:\\x", "D:/x/App.ini"},
      {"/opt/k/bin/karvel", "/opt/k/bin", "/opt/k/bin/karvel.ini"},
      {"/opt/k/MyDebug/Release", "/opt/k/MyDebug", "/opt/k/MyDebug/Release.ini"},
      {"C:\\Debug\\Debug.exe", "C:", "C:/Debug.ini"},
  };
  for (const Case& c : cases) {
    char folder[260], ini[1000];
    EXPECT_EQ(MakeAppFolder(c.exe, folder), static_cast<int>(std::string(c.folder).size()));
    EXPECT_STREQ(folder, c.folder) << c.exe;
    MakeIniPath(c.exe, ini);
    EXPECT_STREQ(ini, c.ini) << c.exe;
  }
}

TEST(MachineIdentity, NameFromDomainOrHost) {
  const auto saved = platform::GetEnv("USERDOMAIN");
  char out[1000];
  platform::SetEnv("USERDOMAIN", "OFFICE7");
  EXPECT_EQ(GetMachineName(out), 7);
  EXPECT_STREQ(out, "OFFICE7");
  platform::SetEnv("USERDOMAIN", nullptr);
  // Without the variable the name depends on the machine running the test, so only its being
  // non-empty is checked.
  EXPECT_GT(GetMachineName(out), 0);
  platform::SetEnv("USERDOMAIN", saved ? saved->c_str() : nullptr);
}

TEST(MachineIdentity, EasternOffsetFollowsUsRules) {
  const auto utc = [](int y, int mo, int d, int h, int mi) {
    platform::SysTime t;
    t.year = y, t.month = mo, t.day = d, t.hour = h, t.minute = mi;
    return platform::CivilToSeconds(t);
  };
  // The offsets are in seconds: -18000 is -5 hours and -14400 is -4 hours. The clock changes at
  // 2:00 local time, which is 7:00 UTC in March (7 - 5) but 6:00 UTC in November (6 - 4), so rows
  // a minute or less before and at those instants pin the switch.
  struct Case {
    long long when;
    int offset;
  } cases[] = {
      {utc(2024, 3, 10, 6, 59), -18000},                                   // 1:59 EST on the second Sunday of March
      {utc(2024, 3, 10, 7, 0), -14400},                                    // 2:00 EST becomes 3:00 EDT
      {utc(2024, 11, 3, 5, 59), -14400},                                   // 1:59 EDT on the first Sunday of November
      {utc(2024, 11, 3, 6, 0), -18000},  {utc(2025, 3, 9, 7, 0), -14400},  // 2025: March 9
      {utc(2026, 11, 1, 6, 0), -18000},                                    // 2026: November 1
      {utc(2024, 1, 15, 12, 0), -18000}, {utc(2024, 7, 4, 12, 0), -14400},
  };
  for (const Case& c : cases) EXPECT_EQ(GetESTOffsetAt(c.when), c.offset) << c.when;

  // The reading is in microseconds, hence the factor of 1000000. Fixing it to a July day makes the
  // summer offset the one right answer whenever the test runs.
  platform::ScopedClock clock([&] { return platform::ClockReading{utc(2024, 7, 4, 12, 0) * 1000000, 3600}; });
  EXPECT_EQ(GetESTOffset(), -14400);
}

TEST(IniFileText, RoundTripsWhatItParsed) {
  const char* text = "top=1\n[A]\n; c\n  k = v  \n\n[B]\n[A]\nk=second\n";
  CIniFile f;
  f.Parse(text);
  // Find trims "  k = v  " to "v", yet the text given back must still have those blanks, so the
  // raw line has to be kept beside the parsed value.
  EXPECT_EQ(f.Text(), text);
  ASSERT_NE(f.Find("a", "K"), nullptr);
  EXPECT_EQ(*f.Find("a", "K"), "v");  // the first of two sections wins
  ASSERT_NE(f.Find("", "top"), nullptr);
  EXPECT_EQ(*f.Find("", "top"), "1");
}

// The kinds of file a user meets, read as the system's profile calls read them.
TEST(IniFileText, ReadsEveryKindOfFile) {
  using namespace std::string_literals;
  // The text is a std::string, not a char pointer, because some rows contain NUL bytes; their s
  // suffix keeps what follows the NUL.
  struct Case {
    std::string text;
    const char *section, *key, *value;  // value null: missing
  } cases[] = {
      {"\xEF\xBB\xBF[A]\r\nk=1\r\n", "A", "k", "1"},  // byte-order mark
      {"[A]\rk=1\rj=2\r", "A", "j", "2"},             // lone CR line ends
      {"[A]\rk=1\r\n[B]\nx=3", "B", "x", "3"},        // mixed ends, no final one
      {"top=1\n[A]\nk=2\n", " ", "top", "1"},         // before the first header
      {"top=1\n[A]\nk=2\n", "A", "top", nullptr},
      {"[A]\nk=1\n[a]\nk=2\nj=3\n", "a", "k", "1"},  // a second section is not read
      {"[A]\nk=1\n[a]\nk=2\nj=3\n", "A", "j", nullptr},
      {"[A]\nx=0\n[open\nk=1\n", "A", "k", "1"},  // no header without ']'
      {"[A]\nx=0\n[open\nk=1\n", "open", "k", nullptr},
      {"[ C]x ] junk\nc=3\n", "C]x", "c", "3"},           // up to the last ']'
      {"[A]\n;c=1\n", "A", ";c", "1"},                    // ';' starts no comment
      {"[A]\n\n=v\n", "A", "", "v"},                      // the empty key
      {"[A]\nk\nk=1\n", "A", "k", nullptr},               // a name alone has no value
      {"[A]\n\v k \t=\t v \x1a\n", "A", "K", "v"},        // blanks around
      {"[A]\nk=a\0b\nj\0x=2\n"s, "A", "k", "a"},          // NUL ends a value
      {"[A]\nk=a\0b\nj\0x=2\n"s, "A", "j", "2"},          // and a name
      {"[A]\nq=\"x \"\nh=\"\nm=\"a'\n", "A", "q", "x "},  // quotes
      {"[A]\nq=\"x \"\nh=\"\nm=\"a'\n", "A", "h", "\""},
      {"[A]\nq=\"x \"\nh=\"\nm=\"a'\n", "A", "m", "\"a'"},
      {"[A]\nk=a=b\n", "A", "k", "a=b"},
      {"[A]\nk=v\r\r\n", "A", "k", "v"},
  };
  for (const Case& c : cases) {
    CIniFile f;
    f.Parse(c.text);
    EXPECT_EQ(f.Text(), c.text);
    const std::string* v = f.Find(c.section, c.key);
    // The "=" put before a found value keeps it apart from "(missing)", even when the value has no
    // characters, and avoids reading through a null pointer.
    EXPECT_EQ(v ? "=" + *v : "(missing)", c.value ? "=" + std::string(c.value) : "(missing)")
        << "[" << c.section << "] " << c.key << " in " << ::testing::PrintToString(c.text);
  }
}

// A write changes the lines of the keys it writes and nothing else.
TEST(IniFileText, WriteChangesOnlyTheLinesOfItsKey) {
  // An added line takes the line end of the file's first line, even where its neighbours differ:
  // n=1 gets CR LF after ";x" with a lone LF. A last line without an end is given one first. A
  // bare name k counts as the key's line, so it becomes k=5 and the later k=1 stays.
  struct Case {
    const char *before, *section, *key, *value, *after;
  } cases[] = {
      {"[s]\nk=v\r\r\n", "s", "other", "1", "[s]\nk=v\r\r\nother=1\n"},
      {"[A]\rx=1\r\r[B]\r", "A", "y", "2", "[A]\rx=1\ry=2\r\r[B]\r"},
      {"[A]\nx=1", "A", "y", "2", "[A]\nx=1\ny=2\n"},
      {"[A]\nx=1", "B", "y", "2", "[A]\nx=1\n[B]\ny=2\n"},
      {"\xEF\xBB\xBF[A]\r\nx=1\r\n", "a", "X", "2", "\xEF\xBB\xBF[A]\r\nx=2\r\n"},
      {"[ A ] ; c\r\n  k = v  \n;x\n\n[B]\n", "A", "k", "w", "[ A ] ; c\r\nk=w\n;x\n\n[B]\n"},
      {"[ A ] ; c\r\n  k = v  \n;x\n\n[B]\n", "A", "n", "1", "[ A ] ; c\r\n  k = v  \n;x\nn=1\r\n\n[B]\n"},
      {"[A]\nk=1\n[a]\nj=2\n", "A", "j", "3", "[A]\nk=1\nj=3\n[a]\nj=2\n"},
      {"[A]\nx=0\n[open\n", "A", "k", "1", "[A]\nx=0\n[open\nk=1\n"},
      {"[A]\nk\nk=1\n", "A", "k", "5", "[A]\nk=5\nk=1\n"},
      {"top=1\n[A]\n", "A", "x", "2", "top=1\n[A]\nx=2\n"},
  };
  for (const Case& c : cases) {
    CIniFile f;
    f.Parse(c.before);
    ASSERT_TRUE(f.Set(c.section, c.key, c.value)) << c.before;
    EXPECT_EQ(f.Text(), c.after) << ::testing::PrintToString(std::string(c.before));
    // Parsing the result again shows that the value is in the text itself and not just in the
    // object that was changed.
    CIniFile again;
    again.Parse(f.Text());
    ASSERT_NE(again.Find(c.section, c.key), nullptr) << c.before;
    EXPECT_EQ(*again.Find(c.section, c.key), c.value) << c.before;
  }
}

TEST(IniFileText, RemovingTheFirstSectionUncoversTheNextOfItsName) {
  CIniFile f;
  f.Parse("[A]\nk=1\n[B]\nx=1\n[a]\nk=2\n");
  // Takes out the first [A] with its lines and leaves [a], whose k=2 was hidden as long as the
  // first section stood before it.
  ASSERT_TRUE(f.Remove("A", ""));
  ASSERT_NE(f.Find("A", "k"), nullptr);
  EXPECT_EQ(*f.Find("A", "k"), "2");
  EXPECT_EQ(f.Text(), "[B]\nx=1\n[a]\nk=2\n");
  EXPECT_FALSE(f.Remove("", ""));  // the lines before the first header are no section to remove
}

TEST_F(SettingsTest, DefaultLosesTrailingSpacesAndQuotes) {
  Ini("[A]\n");
  // Unlike a value in the file, a default keeps its leading blanks, and a tab is not trimmed.
  // Trailing spaces go before the quotes do, so the space inside the quotes of the next case
  // survives.
  EXPECT_EQ(Read("A", "x", "  d  "), "  d");
  EXPECT_EQ(Read("A", "x", "\"q \" "), "q ");
  EXPECT_EQ(Read("A", "x", "\t"), "\t");
}

}  // namespace
}  // namespace karvel
