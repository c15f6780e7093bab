/*
 * Starts real child processes and checks what reached them, and also covers the splitting of
 * command lines, the choice of browser and the system version. The child writes a report with its
 * process number, a null-device flag and then its arguments, one per line, which the tests read
 * back from a file. The fixture redirects settings, the desktop opener and message boxes, so a
 * result shows in the return value, the report or the recorded boxes. Report waits only until the
 * file exists, so reusing its path needs care.
 */
#include "karvel/services/RunCommand.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "karvel/base/Settings.h"
#include "karvel/platform/Env.h"
#include "karvel/platform/MessageBox.h"
#include "karvel/platform/Path.h"
#include "karvel/platform/Process.h"
#include "karvel/platform/Seams.h"
#include "karvel/services/EditorBrowser.h"
#include "support/Platform.h"
#include "support/TempDir.h"

namespace karvel {
namespace {

using test::ReadAll;

const std::string kChild = std::string(KARVEL_TOOLS_DIR) + "/sys_child";

TEST(SplitCommandLine, WindowsRules) {
  // Backslashes are special only in front of a quote. Two of them make one and leave the quote its
  // meaning, so `a\\"b c"` is the single argument `a\b c`; three make one backslash and a literal
  // quote. A doubled quote inside quotes stands for one, and shell characters are plain text.
  struct Case {
    const char* line;
    std::vector<std::string> args;
  } cases[] = {
      {"prog -x", {"prog", "-x"}},
      {"  \"C:\\Program Files\\p.exe\" a\\b", {"C:\\Program Files\\p.exe", "a\\b"}},
      {"p \"a b\" c", {"p", "a b", "c"}},
      {"p a\\\\\"b c\"", {"p", "a\\b c"}},
      {"p a\\\\\\\"b", {"p", "a\\\"b"}},
      {"p \"x\"\"y\"", {"p", "x\"y"}},
      {"p \"\" z", {"p", "", "z"}},
      {"p\ta\t\tb", {"p", "a", "b"}},
      {"p $(rm -rf x);&|", {"p", "$(rm", "-rf", "x);&|"}},
      {"", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::SplitCommandLine(c.line), c.args) << c.line;
    if (!c.args.empty()) {
      EXPECT_EQ(platform::SplitCommandLine(platform::JoinCommandLine(c.args)), c.args) << c.line;
    }
  }
  // Blanks, trailing backslashes, a quote after backslashes and an empty argument would be lost or
  // merged if joining did not quote and escape them.
  const std::vector<std::string> tricky = {"my prog", "a\"b", "c\\", "d\\\\\"", "", " \t"};
  EXPECT_EQ(platform::SplitCommandLine(platform::JoinCommandLine(tricky)), tricky);
}

// Starts only sys_child; message boxes are recorded, settings stay in the folder.
class RunCommandTest : public ::testing::Test {
 protected:
  // The opener is the child itself, told to report to `out` and to exit with 0, so whatever gets
  // opened appears as a further argument in the report.
  void SetUp() override {
    ini.emplace("KARVEL_SETTINGS", dir.Sub("run.ini").c_str());
    opener.emplace("KARVEL_OPENER", (kChild + " " + out + " 0").c_str());
    box.emplace([this](const char* text, const char* caption, unsigned) {
      boxes.push_back(std::string(caption) + "|" + text);
      return platform::kIdOk;
    });
  }
  std::optional<platform::ScopedEnv> ini, opener;
  std::optional<platform::ScopedMessageBox> box;
  // The child's report, once it is written (up to 10 s).
  std::vector<std::string> Report() const {
    for (int i = 0; i < 1000 && !std::filesystem::exists(out); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // If the report never comes, the list stays empty and the caller's comparison fails instead of
    // the test hanging.
    std::vector<std::string> lines;
    std::ifstream in(out);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }
  std::vector<std::string> Args() const {
    auto r = Report();
    // The arguments begin at the third line. A shorter report is returned whole, so that a failed
    // comparison shows what was there.
    return r.size() >= 2 ? std::vector<std::string>(r.begin() + 2, r.end()) : r;
  }

  test::TempDir dir;
  // Built from `dir`, which therefore has to be declared first.
  std::string out = dir.Sub("report.txt");
  std::vector<std::string> boxes;
};

TEST_F(RunCommandTest, WaitsAndPassesArgumentsWithoutAShell) {
  // '<' makes the call wait and return the child's exit code, here 7. The quoting is undone, but
  // `$HOME` and the backquotes must arrive as typed, since no shell may expand them.
  const std::string cmd = "<~@!" + kChild + " " + out + " 7 a \"b c\" d\\\"e $HOME;x `y`";
  EXPECT_EQ(RunCommand(cmd.c_str(), 1), 7);
  EXPECT_EQ(Args(), (std::vector<std::string>{"a", "b c", "d\"e", "$HOME;x", "`y`"}));
  EXPECT_EQ(Report()[1], "null=0");  // '@' shares the console
  EXPECT_TRUE(boxes.empty());
}

TEST_F(RunCommandTest, DetachedStartReturnsAtOnceAndIsReaped) {
  KARVEL_POSIX_ONLY("the child's null device and the zombie check through /proc");
  const std::string cmd = "!" + kChild + " " + out + " sleep";
  const auto t0 = std::chrono::steady_clock::now();
  // Without '<' the result is 1 for a started child, not an exit code.
  EXPECT_EQ(RunCommand(cmd.c_str(), 1), 1);
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(1000));  // the child sleeps 1.5 s
  const auto report = Report();
  ASSERT_GE(report.size(), 2u);
  EXPECT_EQ(report[1], "null=1");  // no console: the null device
  const std::string proc = "/proc/" + report[0].substr(4);
  bool gone = false;
  // A process that has ended keeps its /proc entry until its parent collects it. The entry going
  // away within about 5 s therefore shows that the child both ended and was reaped.
  for (int i = 0; i < 500 && !gone; ++i) {
    gone = !std::filesystem::exists(proc);
    if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(gone) << "the child was left as a zombie";
}

TEST_F(RunCommandTest, PrefixOrderMatters) {
  // '!' before '<' leaves the '<' in the program name.
  EXPECT_EQ(RunCommand(("!<" + kChild + " " + out + " 3").c_str(), 0), -2);
  EXPECT_TRUE(boxes.empty());
  // With '<' in front the other prefixes are still recognised, and the exit code 3 comes back.
  EXPECT_EQ(RunCommand(("<#@!" + kChild + " " + out + " 3").c_str(), 0), 3);
}

TEST_F(RunCommandTest, Failures) {
  EXPECT_EQ(RunCommand("!/no/such/program -x", 0), -2);
  EXPECT_TRUE(boxes.empty());
  // The second argument decides whether a failed start shows a box; the result is -2 either way.
  // The box is compared as a prefix, so more text may follow the command.
  EXPECT_EQ(RunCommand("<!/no/such/program -x", 1), -2);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].rfind("RunCommand|File Launch Error (2) in:\r\n/no/such/program -x\r\n", 0), 0u) << boxes[0];
  // A missing file to open is shown whatever showErrors says.
  boxes.clear();
  EXPECT_EQ(RunCommand(dir.Sub("missing.txt").c_str(), 0), -1);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("File Launch Error (2) in:\r\n" + dir.Sub("missing.txt")), std::string::npos);
  EXPECT_EQ(RunCommand(nullptr, 0), -1);
}

TEST_F(RunCommandTest, FileIsOpenedWithTheDesktopOpener) {
  KARVEL_POSIX_ONLY("KARVEL_OPENER stands in for the desktop opener; Windows opens files through cmd /C");
  const std::string file = dir.Write("it's \"odd\".txt", "x");
  EXPECT_EQ(RunCommand(("<" + file).c_str(), 1), 0);
  EXPECT_EQ(Args(), (std::vector<std::string>{file}));
  // Drive paths are opened at their place under the drive root.
  std::filesystem::create_directories(test::TestRoot() / "drives/drive_c/open");
  // The earlier report is still on disk, but '<' waits for the opener, so the new one has been
  // written by the time it is read.
  EXPECT_EQ(RunCommand("<C:\\open", 1), 0);
  EXPECT_EQ(Args().back(), platform::NativePath("C:/open"));
}

TEST_F(RunCommandTest, EditorPrefixUsesTheEditorSetting) {
  KARVEL_POSIX_ONLY("the default editor comes from KARVEL_OPENER; on Windows it is NOTEPAD");
  std::filesystem::remove(out);
  // '^' starts the editor without waiting, hence the 1. The slash at the end is dropped, and the
  // blank and quotes in the name must not split the argument.
  EXPECT_EQ(RunCommand("^C:/data/a \"b\".txt/", 1), 1);
  EXPECT_EQ(Args(), (std::vector<std::string>{platform::NativePath("C:\\data\\a \"b\".txt")}));
  char editor[1000];
  ReadIniText("SYS", "EDITOR", "", editor, sizeof editor);
  EXPECT_EQ(editor, kChild + " " + out + " 0");  // the default was written back

  // A second report path, so that the first editor's report cannot be taken for this one's.
  const std::string other = dir.Sub("other.txt");
  WriteIniString("SYS", "EDITOR", (kChild + " " + other + " 0 --edit").c_str());
  EXPECT_EQ(RunCommand("^x.txt", 1), 1);
  for (int i = 0; i < 1000 && !std::filesystem::exists(other); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_NE(ReadAll(other).find("--edit\nx.txt\n"), std::string::npos);
}

TEST_F(RunCommandTest, BrowserTakesTheTargetAsOneArgument) {
  KARVEL_POSIX_ONLY("on Windows an empty browser setting reads the registry and drive paths are real drives");
  WriteIniString("INTERNET", "Browser", (kChild + " " + out + " 0 -nohome").c_str());
  // The setting's own option comes first, and the address stays one argument despite its quotes,
  // blank and `&`.
  EXPECT_EQ(OpenWithBrowser("http://h/x?a=\"1\" b&c", 1), 0);
  EXPECT_EQ(Args(), (std::vector<std::string>{"-nohome", "http://h/x?a=\"1\" b&c"}));
  // Without this, Args could read the previous child's report, since the file would already exist.
  std::filesystem::remove(out);
  // The scheme is accepted in upper case and kept as typed, while the backslash becomes a slash.
  EXPECT_EQ(OpenWithBrowser("FILE:///tmp/a\\b.html", 1), 0);
  EXPECT_EQ(Args().back(), "FILE:///tmp/a/b.html");
  std::filesystem::remove(out);
  EXPECT_EQ(OpenWithBrowser("C:\\help\\index.html", 1), 0);
  EXPECT_EQ(Args().back(), platform::NativePath("C:/help/index.html"));

  // A refused target gives -2 and no box, unlike a browser that cannot be started, which gives -1
  // and a box below.
  for (const char* bad : {"javascript:alert(1)", "mailto:a@b", "-remote x", "", "ftp://h/"})
    EXPECT_EQ(OpenWithBrowser(bad, 1), -2) << bad;
  EXPECT_TRUE(boxes.empty());

  WriteIniString("INTERNET", "Browser", "/no/such/browser");
  EXPECT_EQ(OpenWithBrowser("https://h/", 0), -1);
  EXPECT_EQ(boxes, (std::vector<std::string>{"View Error|Cannot start '/no/such/browser' (2)\r\n"}));
}

TEST_F(RunCommandTest, EmptyBrowserSettingUsesTheOpener) {
  KARVEL_POSIX_ONLY("KARVEL_OPENER stands in for the desktop opener; Windows reads the registered browser");
  EXPECT_EQ(OpenWithBrowser("https://h/p", 1), 0);
  EXPECT_EQ(Args(), (std::vector<std::string>{"https://h/p"}));
}

TEST(BrowserCommand, FromTheRegisteredCommand) {
  struct Case {
    const char *registered, *command;
  } cases[] = {
      {"\"C:\\Program Files\\Web\\web.exe\" -nohome \"%1\"", "\"C:/Program Files/Web/web.exe\" -nohome "},
      {"C:\\b.exe %1", "C:/b.exe "},
      {"b.exe -url http://x \"%1\"", "b.exe -url "},
      {"b.exe HTTP: ht -x", "b.exe -x "},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(BrowserCommandFrom(c.registered), c.command) << c.registered;
}

TEST(WinVersion, ZeroOffWindows) {
  const auto saved = platform::GetEnv("OS");
  // On Windows, an NT system: major * 100 + minor, whatever OS says.
  const platform::OsVersion v = platform::GetOsVersion();
  // Version 6.1, for example, gives 601.
  const int want = test::kWindows ? v.major * 100 + v.minor : 0;
  if (test::kWindows) {
    EXPECT_TRUE(v.ntFamily);
  }
  // OS differs between the two calls, so a result that depended on it would show; the saved value
  // is put back at the end.
  platform::SetEnv("OS", "Windows_NT");
  EXPECT_EQ(GetWinVersion(), want);
  platform::SetEnv("OS", nullptr);
  EXPECT_EQ(GetWinVersion(), want);
  platform::SetEnv("OS", saved ? saved->c_str() : nullptr);
}

}  // namespace
}  // namespace karvel
