/*
 * Drives the log through its public calls with the clock, commits, message boxes, settings file
 * and application folder replaced, so that exact lines and counts can be compared. The log is
 * shared state that opens at the first message and stays open between calls. The fixture therefore
 * resets it before and after each test, and a test writes the settings it needs before its first
 * message. Most checks read the file back while the log is still open.
 */
#include "karvel/base/Log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "karvel/base/Settings.h"
#include "karvel/compat/CString.h"
#include "karvel/platform/Clock.h"
#include "karvel/platform/Env.h"
#include "karvel/platform/FileSystem.h"
#include "karvel/platform/MessageBox.h"
#include "karvel/platform/Seams.h"
#include "karvel/text/CTxt.h"
#include "karvel/text/CTxtArray.h"
#include "support/Platform.h"
#include "support/TempDir.h"

namespace karvel {
namespace {

using test::ReadAll;

// A log in a temporary application folder, with its own settings file, a
// fixed clock (31 Jan 2024 09:05:07.042), counted commits and recorded boxes.
class LogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app.emplace("KARVEL_APPDIR", dir.Sub("app").c_str());
    settings.emplace("KARVEL_SETTINGS", ini.c_str());
    // The clock reads micros at each call, so a test moves time on by changing that field.
    clock.emplace([this] { return platform::ClockReading{micros, 0}; });
    sync.emplace([this](int) { return ++commits, 0; });
    box.emplace([this](const char* text, const char* caption, unsigned type) {
      // Recorded as caption, the first 20 characters of the text, and type, so that an overlong
      // text stays easy to compare.
      boxes.push_back(std::string(caption) + "|" + std::string(text).substr(0, 20) + "|" + std::to_string(type));
      return platform::kIdOk;
    });
    LogReset();
  }
  // The log is closed before the seams it used go.
  void TearDown() override { LogReset(); }
  // These stay empty until SetUp, because dir and ini are declared further down and are not yet
  // constructed when these members are.
  std::optional<platform::ScopedEnv> app, settings;
  std::optional<platform::ScopedClock> clock;
  std::optional<platform::ScopedSync> sync;
  std::optional<platform::ScopedMessageBox> box;
  std::string LogFile() const { return dir.Sub("app/logs/20240131/karvel_tests.log"); }
  // The lines of the log after its opening line, without their CR LF.
  std::vector<std::string> Lines() const {
    std::vector<std::string> out;
    const std::string all = ReadAll(LogFile());
    for (std::size_t pos = 0; pos < all.size();) {
      const std::size_t end = all.find("\r\n", pos);
      if (end == std::string::npos) {
        // An unfinished last line is marked, so it cannot pass for a whole one in a comparison.
        out.push_back("<no CR LF>" + all.substr(pos));
        break;
      }
      out.push_back(all.substr(pos, end - pos));
      pos = end + 2;
    }
    // Dropping the opening line means that the size of the list is the number of messages logged.
    if (!out.empty()) out.erase(out.begin());
    return out;
  }

  test::TempDir dir;
  std::string ini = dir.Sub("log.ini");
  // In microseconds: the seconds times 1000000, plus 42000 for the .042 in the expected lines.
  std::int64_t micros = platform::CivilToSeconds({2024, 1, 3, 31, 9, 5, 7, 0}) * 1000000 + 42000;
  int commits = 0;
  std::vector<std::string> boxes;
};

TEST_F(LogTest, LineLayout) {
  // The category is padded or cut to 16 characters, and without one the date goes as well. The
  // rows agree with a level letter of 96 plus the level, kept to one byte: 1 gives 97, 'a'; 160
  // gives 256, which wraps to 0 and shows as a blank; 257 wraps round to 'a' again. Zero and
  // negative levels show a blank. CR and LF turn into one '+' each, which keeps a message on one
  // line.
  struct Case {
    const char* category;
    int level;
    const char* text;
    const char* line;
  } cases[] = {
      {"Init", 1, "Initial Setup2", "Init            |240131|09:05:07.042a|Initial Setup2"},
      {"ABCDEFGHIJKLMNOPQRST", 20, "x", "ABCDEFGHIJKLMNOP|240131|09:05:07.042t|x"},
      {"abc", 0, "a\r\nb", "abc             |240131|09:05:07.042 |a++b"},
      {"abc", -5, "y", "abc             |240131|09:05:07.042 |y"},
      {"abc", 160, "zero letter", "abc             |240131|09:05:07.042 |zero letter"},
      {"abc", 257, "wraps", "abc             |240131|09:05:07.042a|wraps"},
      {nullptr, 2, "no category", "09:05:07.042b|no category"},
      {"*NOTACMD", 1, "star", "*NOTACMD        |240131|09:05:07.042a|star"},
  };
  for (const Case& c : cases) EXPECT_EQ(LogTrace(c.category, c.level, "%s", c.text), 0);
  const auto lines = Lines();
  ASSERT_EQ(lines.size(), std::size(cases));
  for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i], cases[i].line);
  // Lines() leaves the opening line out, so its category is checked here on the raw file.
  EXPECT_EQ(ReadAll(LogFile()).substr(0, 17), "ACTION-INIT     |");
}

TEST_F(LogTest, SettingsChooseColumnsAndFile) {
  // Without the time the level letter still has its column, which is why the second line expected
  // below starts with a blank.
  WriteIniString("SYS", "LogShowTime", "NO", ini.c_str());
  WriteIniString("SYS", "LogFileAppend", "NO", ini.c_str());
  std::filesystem::create_directories(dir.Sub("app/logs/20240131"));
  dir.Write("app/logs/20240131/karvel_tests.log", "old line\r\n");
  LogTrace("Cat", 3, "text %d", 7);
  LogTrace(nullptr, 0, "bare");
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Cat             |240131|c|text 7", " |bare"}));
  EXPECT_EQ(ReadAll(LogFile()).find("old line"), std::string::npos);
  // Every setting the writer read is in the file now.
  char buf[100];
  // The test did not set these keys and reads them with an empty default, so any text found was
  // put there when the log looked them up.
  for (const char* key : {"LogShowDate", "LogFileFlushOnEach"})
    EXPECT_GT(ReadIniText("SYS", key, "", buf, sizeof buf, ini.c_str()), 0) << key;
  EXPECT_EQ(ReadIniText("RELEASE", "WriteLog", "", buf, sizeof buf, ini.c_str()), 3);
}

TEST_F(LogTest, WithoutWriteLogOnlyEchoes) {
  // With writing off, the echo is the bare message without columns, and not even the log folder is
  // created.
  WriteIniString("RELEASE", "WriteLog", "NO", ini.c_str());
  testing::internal::CaptureStdout();
  EXPECT_EQ(LogTrace("Cat", 1, "hello %s", "there"), 0);
  EXPECT_EQ(LogTrace("Cat", 1, "%s", ""), 0);  // empty: nothing at all
  // The console's line end is the system's; the log file's is CR LF everywhere.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), test::kWindows ? "hello there\r\n" : "hello there\n");
  EXPECT_FALSE(std::filesystem::exists(dir.Sub("app/logs")));
}

TEST_F(LogTest, CallersTextIsNotChanged) {
  LogTrace("Cat", 1, "first");
  // The line breaks have to be replaced in a copy, because the buffer belongs to the caller.
  char text[] = "a\rb\nc";
  EXPECT_EQ(LogWrite("Cat", text, 1), 0);
  EXPECT_STREQ(text, "a\rb\nc");
  EXPECT_EQ(Lines().back(), "Cat             |240131|09:05:07.042a|a+b+c");
}

TEST_F(LogTest, CommitsAtTheTwentyFirstLineOrAfterTenSeconds) {
  LogTrace("Cat", 1, "line 1");
  // Opening the log commits too, so the count is taken after the first line and later checks are
  // relative to it.
  const int afterOpen = commits;
  EXPECT_GE(afterOpen, 1);
  for (int i = 2; i <= 20; ++i) LogTrace("Cat", 1, "line %d", i);
  EXPECT_EQ(commits, afterOpen);
  LogTrace("Cat", 1, "line 21");
  EXPECT_EQ(commits, afterOpen + 1);
  micros += 11 * 1000000LL;
  LogTrace("Cat", 1, "late");
  EXPECT_EQ(commits, afterOpen + 2);
  // Each line is in the file before any commit.
  EXPECT_EQ(Lines().size(), 22u);
}

TEST_F(LogTest, CommitsEveryLineWhenAsked) {
  // With this setting the two further lines below cost one commit each.
  WriteIniString("SYS", "LogFileFlushOnEach", "YES", ini.c_str());
  LogTrace("Cat", 1, "one");
  const int first = commits;
  LogTrace("Cat", 1, "two");
  LogTrace("Cat", 1, "three");
  EXPECT_EQ(commits, first + 2);
}

TEST_F(LogTest, CommandWords) {
  LogTrace("Cat", 1, "opened by the first message");
  // A category that is a command word acts on the log in place of writing a line, whatever its
  // letter case. Opening is refused with -1 while a log is open, and no file is created.
  EXPECT_EQ(LogWrite("*openlog", dir.Sub("other.log").c_str(), 0), -1);
  EXPECT_FALSE(std::filesystem::exists(dir.Sub("other.log")));
  const int before = commits;
  EXPECT_EQ(LogWrite("*Flush", nullptr, 0), 0);
  EXPECT_EQ(commits, before + 1);

  const auto cwd = std::filesystem::current_path();
  // The copy goes to LogCpy.tmp in the current folder, so the test moves into its temporary folder
  // for this one call and back again.
  std::filesystem::current_path(dir.path());
  EXPECT_EQ(LogWrite("*COPY", nullptr, 0), 0);
  std::filesystem::current_path(cwd);
  EXPECT_EQ(ReadAll(dir.Sub("LogCpy.tmp")), ReadAll(LogFile()));

  EXPECT_EQ(LogWrite("*CLOSE", nullptr, 0), 0);
  // A closed log is not opened again by the next message, so the file still holds the one line
  // from the start.
  LogTrace("Cat", 1, "only echoed");
  EXPECT_EQ(Lines().size(), 1u);
  // Once closed, a new file can be opened; a missing folder cannot.
  EXPECT_EQ(LogWrite("*OPENLOG", dir.Sub("none/x.log").c_str(), 1), -2);
  // Success is 1 here, while the other commands return 0.
  EXPECT_EQ(LogWrite("*OPENLOG", dir.Sub("second.log").c_str(), 1), 1);
  EXPECT_EQ(LogWrite("Cat", "in second", 1), 0);
  EXPECT_NE(ReadAll(dir.Sub("second.log")).find("|in second\r\n"), std::string::npos);
  // The columns before the text take 38 characters: 16 for the category, 6 for the date, 13 for
  // the time with its letter, and three bars.
  EXPECT_EQ(ReadAll(dir.Sub("second.log")).find("====== Opening "), 38u);
}

TEST_F(LogTest, AppendingCutsALineTornByAKill) {
  // The file ends in the middle of a line. The whole line with its CR LF is 12 bytes long, so the
  // new opening line has to start at offset 12 and its text 38 characters later.
  const std::string path = dir.Write("torn.log", "whole line\r\nhalf a li");
  ASSERT_EQ(LogWrite("*OPENLOG", path.c_str(), 0), 1);
  EXPECT_EQ(ReadAll(path).rfind("whole line\r\n", 0), 0u);
  EXPECT_EQ(ReadAll(path).find("half"), std::string::npos);
  EXPECT_EQ(ReadAll(path).find("====== Opening "), 12u + 38u) << "the next line follows the whole one";
}

TEST_F(LogTest, OverlongTextIsCutAndAnnounced) {
  // Of the 12000 characters 9999 are kept, after the 38 of the columns.
  const std::string big(12000, 'x');
  EXPECT_EQ(LogTrace("Cat", 1, "%s", big.c_str()), 0);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "LOGTRACE Buffer overrun!|xxxxxxxxxxxxxxxxxxxx|16");
  EXPECT_EQ(Lines().back().size(), 38u + 9999u);
}

TEST_F(LogTest, LogBoxLogsAndShows) {
  LogBox("Title", "value %d", 5);
  EXPECT_EQ(boxes, (std::vector<std::string>{"Title|value 5|0"}));
  EXPECT_EQ(Lines().back(), "MessageBox      |240131|09:05:07.042 |Title: value 5");
  // An empty text shows no box, so the count stays at one.
  LogBox("Title", "%s", "");
  EXPECT_EQ(boxes.size(), 1u);
}

// Where the echo goes, and the one line each kind of cut earns: the
// echo captured on both streams, the texts of the "Limits" lines of the log.
TEST_F(LogTest, EchoStreamsAndCutsSaidOnce) {
  const std::string eol = test::kWindows ? "\r\n" : "\n";
  const std::string big(100005, 'x');
  // A row names what act must leave on each stream and which "Limits" lines it must add to the
  // log.
  struct Row {
    const char* name;
    const char* echoVariable;  // KARVEL_LOG_ECHO, null for unset
    std::function<void()> act;
    std::string out, err;
    std::vector<std::string> limits;
  };
  const std::vector<Row> rows = {
      {"standard output by default", nullptr, [] { LogTrace("Cat", 1, "a"); }, "a" + eol, "", {}},
      {"the variable asks for standard error", "StdErr", [] { LogTrace("Cat", 1, "a"); }, "", "a" + eol, {}},
      {"the variable switches it off", "off", [] { LogTrace("Cat", 1, "a"); }, "", "", {}},
      {"an unknown value keeps standard output", "printer", [] { LogTrace("Cat", 1, "a"); }, "a" + eol, "", {}},
      {"the call wins over the variable",
       "off",
       [] {
         // This choice has to end with the LogReset that starts the next row, where the variable
         // says "off" and both streams are expected to stay empty.
         LogSetEcho(LogEcho::kStderr);
         LogTrace("Cat", 1, "a");
       },
       "",
       "a" + eol,
       {}},
      {"a formatted text beyond 100,000 characters",
       "off",
       [&big] {
         CTxt t;
         // The cut happens twice and one line is expected, which shows that the notice is not
         // repeated. The setting row below does the same.
         t.Format("%s", big.c_str());
         t.Format("%s", big.c_str());
         EXPECT_EQ(t.GetLength(), 100000);
       },
       "",
       "",
       {"CTxt::Format cut at 100000 characters (said once)"}},
      {"a setting value beyond its buffer",
       "off",
       [this] {
         WriteIniString("SYS", "Long", std::string(5000, 'v').c_str(), ini.c_str());
         CString value;
         ReadIniString("SYS", "Long", "", value, ini.c_str());
         ReadIniString("SYS", "Long", "", value, ini.c_str());
         EXPECT_EQ(value.GetLength(), 999);
       },
       "",
       "",
       {"ReadIniText cut at 999 characters (said once)"}},
      {"a file line over 99,999 characters",
       "off",
       [this] {
         // Both loaders must return 2: the end of the long line is dropped and does not become a
         // third line. Each of the two readers gives its own notice.
         const std::string path = dir.Write("long.txt", std::string(100500, 'l') + "\nshort\n");
         CTxtArray lines;
         CTxt msg;
         EXPECT_EQ(lines.LoadFromFile(path.c_str(), msg, 0), 2);
         EXPECT_EQ(lines.LoadFromFileBuf(path.c_str(), msg, 0), 2);
       },
       "",
       "",
       {"ReadFileLine cut at 99999 characters (said once)", "BGetLine cut at 99999 characters (said once)"}},
  };
  for (const Row& row : rows) {
    // The log is closed before its file is removed, as Windows does not normally delete an open
    // file. The variable is set before act runs and is put back when the row ends.
    LogReset();
    std::filesystem::remove(LogFile());
    std::optional<platform::ScopedEnv> echo;
    if (row.echoVariable) echo.emplace("KARVEL_LOG_ECHO", row.echoVariable);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    row.act();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), row.out) << row.name;
    EXPECT_EQ(err, row.err) << row.name;
    std::vector<std::string> limits;
    // Ordinary messages are passed over, and of the rest the text after the last bar is kept, so
    // the columns do not matter here.
    for (const std::string& line : Lines())
      if (line.starts_with("Limits")) limits.push_back(line.substr(line.rfind('|') + 1));
    EXPECT_EQ(limits, row.limits) << row.name;
  }
}

}  // namespace
}  // namespace karvel
