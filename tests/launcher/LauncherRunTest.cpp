// The real launcher executable in a temporary drive root, with the stand-in
// runtime program of tests/tools as C:/Lexorin/java/bin/java (javaw.exe on Windows).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "karvel/version.h"
#include "launcher/LaunchLoop.h"
#include "launcher/LauncherWorld.h"
#include "launcher/LexorinPaths.h"
#include "support/Platform.h"
#include "support/SigningKey.h"
#include "support/TempDir.h"

namespace karvel {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

const std::string kStart = "Starting Lexorin ...";
std::string Exit(int status, int size) {
  return "Exit=" + std::to_string(status) + " Size=" + std::to_string(size) + " New=C:\\Lexorin\\LexorinNew.jar";
}

class LauncherRun : public ::testing::Test {
 protected:
  // GTEST_SKIP leaves SetUp, and the test body is then not run. The 1000 bytes mark the old jar:
  // they differ from the sizes in the scripts, so a jar's size later tells which one it is.
  void SetUp() override {
    if (!test::LauncherBuilt()) GTEST_SKIP() << "launcher executable not built";
    world_.InstallRuntime();
    world_.WriteJar(1000);
  }
  test::LauncherWorld world_;
};

TEST_F(LauncherRun, UpdateSwapsTheNewJarInAndRunsItTwice) {
  // Run 1 ends with 18 and leaves a good jar. Run 2 is the launch after the update, whose status 7
  // appears only in "Launch after update (7)...". Run 3 is an ordinary start, and its status 0
  // becomes the launcher's exit code.
  world_.Script("18 30000001 ok\n7 -1 none\n0 -1 none\n");
  const test::LauncherResult r = world_.Run();
  EXPECT_EQ(r.lines, (std::vector<std::string>{kStart, Exit(18, 30000001), "Updating Lexorin(1)...",
                                               "Launch after update (7)...", kStart, Exit(0, -1)}));
  EXPECT_EQ(r.exitCode, 0);
  const auto runs = world_.Runs();
  ASSERT_EQ(runs.size(), 3u);
  // The folder is made canonical because the temporary root may be reached through a symbolic
  // link, while a process sees its working folder resolved.
  const std::string cwd = fs::canonical(world_.AppFolder()).generic_string();
  // The jar goes to the runtime as the native path of C:\Lexorin\Lexorin.jar.
  const std::string args =
      "-jar|" + (test::kWindows ? std::string(lexorin::kJar) : (world_.AppFolder() / "Lexorin.jar").generic_string());
  // 1000 bytes in run 1 and 30000001 from run 2 on prove that the swap happens between the two.
  EXPECT_EQ(runs[0], "run=1 cwd=" + cwd + " jar=1000 args=" + args);
  EXPECT_EQ(runs[1], "run=2 cwd=" + cwd + " jar=30000001 args=" + args);
  EXPECT_EQ(runs[2], "run=3 cwd=" + cwd + " jar=30000001 args=" + args);
  for (const char* gone : {"LexorinNew.jar", "LexorinNew.jar.sha256", "LexorinOld.jar"})
    EXPECT_FALSE(fs::exists(world_.AppFolder() / gone)) << gone;
}

TEST_F(LauncherRun, ReadOnlyJarIsReplaced) {
  // permissions replaces the whole mode by default, so the owner loses the right to write and the
  // swap has to cope with a read-only target.
  fs::permissions(world_.AppFolder() / "Lexorin.jar", fs::perms::owner_read | fs::perms::group_read);
  world_.Script("18 30000001 ok\n0 -1 none\n0 -1 none\n");
  EXPECT_EQ(world_.Run().exitCode, 0);
  EXPECT_EQ(fs::file_size(world_.AppFolder() / "Lexorin.jar"), 30000001u);
}

struct NoUpdateCase {
  const char* name;
  const char* script;
  std::vector<std::string> lines;  // the last one is a line's start
  int exitCode;
};

class LauncherNoUpdate : public LauncherRun, public ::testing::WithParamInterface<NoUpdateCase> {};

TEST_P(LauncherNoUpdate, EndsWithTheApplicationsCodeAndKeepsTheJar) {
  const NoUpdateCase& c = GetParam();
  world_.Script(c.script);
  const test::LauncherResult r = world_.Run();
  ASSERT_EQ(r.lines.size(), c.lines.size()) << r.output;
  for (size_t i = 0; i < r.lines.size(); ++i) {
    // rfind with position 0 matches at the start alone, so the last line is compared as a prefix
    // and its end may vary without failing the case.
    if (i + 1 < r.lines.size())
      EXPECT_EQ(r.lines[i], c.lines[i]);
    else
      EXPECT_EQ(r.lines[i].rfind(c.lines[i], 0), 0u) << r.lines[i];
  }
  EXPECT_EQ(r.exitCode, c.exitCode);
  EXPECT_EQ(fs::file_size(world_.AppFolder() / "Lexorin.jar"), 1000u);
  EXPECT_EQ(world_.Runs().size(), 1u);
}

void PrintTo(const NoUpdateCase& c, std::ostream* os) { *os << c.name; }

// A jar of 30000000 bytes is ignored and one of 30000001 passes the size check, so the limit
// itself is too small. The expected start of the WrongDigest line depends on the platform because
// the message goes on differently there.
INSTANTIATE_TEST_SUITE_P(
    Launcher, LauncherNoUpdate,
    ::testing::Values(NoUpdateCase{"PlainExit", "5 -1 none\n", {kStart, Exit(5, -1)}, 5},
                      NoUpdateCase{"LargeJarWithoutUpdateCode", "0 30000001 ok\n", {kStart, Exit(0, 30000001)}, 0},
                      NoUpdateCase{"JarOfExactlyLeastSize",
                                   "18 30000000 ok\n",
                                   {kStart, Exit(18, 30000000),
                                    "update ignored: LexorinNew.jar is 30000000 bytes, at most 30,000,000"},
                                   18},
                      NoUpdateCase{"NoNewJar", "18 -1 none\n", {kStart, Exit(18, -1)}, 18},
                      NoUpdateCase{"WrongDigest",
                                   "18 30000001 bad\n",
                                   {kStart, Exit(18, 30000001),
                                    "Update refused: digest mismatch of C:\\Lexorin\\LexorinNew.jar"s +
                                        (test::kWindows ? ": expected " : " (")},
                                   18},
                      NoUpdateCase{
                          "MissingDigest",
                          "18 30000001 none\n",
                          {kStart, Exit(18, 30000001),
                           "Update refused: missing or malformed digest file C:\\Lexorin\\LexorinNew.jar.sha256"},
                          18}),
    [](const ::testing::TestParamInfo<NoUpdateCase>& i) { return std::string(i.param.name); });

// Uses no fixture, since LauncherRun would install the runtime that must be absent here.
TEST(LauncherRunNoRuntime, RuntimeNeverProvidedEndsWithItsOwnCode) {
  if (!test::LauncherBuilt()) GTEST_SKIP() << "launcher executable not built";
  test::LauncherWorld world;
  world.WriteJar(1000);
  const test::LauncherResult r = world.Run();
  EXPECT_EQ(r.exitCode, kExitNoRuntime);
  ASSERT_FALSE(r.lines.empty());
  EXPECT_EQ(r.lines.back(),
            std::string("Lexorin not started: the runtime ") + lexorin::RuntimeProgram() + " could not be provided");
  for (const auto& line : r.lines) EXPECT_NE(line, kStart);
  EXPECT_TRUE(world.Runs().empty());
}

// The jar the stand-in runtime leaves: `size` bytes of 'A' to 'Z' over and
// over in blocks of 65,536 (tests/tools/launcher_fakejava.cpp).
std::string StandInJar(long long size) {
  std::string block(1 << 16, '\0');
  for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>('A' + i % 26);
  std::string jar;
  jar.reserve(static_cast<std::size_t>(size));
  while (static_cast<long long>(jar.size()) < size)
    jar.append(block, 0, static_cast<std::size_t>(std::min<long long>(size - jar.size(), block.size())));
  return jar;
}

// With UpdatePublicKey a new jar is taken only with the key's signature
// beside it; the key is made here and given inline in the settings.
TEST(LauncherRunSigned, UpdateNeedsTheKeysSignature) {
  if (!test::LauncherBuilt()) GTEST_SKIP() << "launcher executable not built";
  test::SigningKey key, other;
  ASSERT_TRUE(key.Ok() && other.Ok());
  test::TempDir scratch;
  const std::string jar = scratch.Write("new.jar", StandInJar(30000001));
  std::string inlineKey;
  for (char c : key.PublicPem())
    if (c != '\n') inlineKey += c;
  struct Case {
    const char* name;
    std::string signature;  // "" none
    int exitCode;
    std::string refused;  // the start of the refusal's reason; "" taken
  } cases[] = {
      {"valid", key.SignFile(jar), 0, ""},
      {"none", "", 18, "no signature C:\\Lexorin\\LexorinNew.jar.sig beside the new jar"},
      {"another key's", other.SignFile(jar), 18, "signature check of C:\\Lexorin\\LexorinNew.jar failed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::LauncherWorld world;  // the stand-in's script counts the runs of its world
    world.InstallRuntime();
    world.WriteJar(1000);
    world.Script("18 30000001 ok\n0 -1 none\n0 -1 none\n");
    world.WriteSettings("[INTERNET]\nUpdatePublicKey=" + inlineKey + "\n");
    const fs::path sig = world.AppFolder() / "LexorinNew.jar.sig";
    if (!c.signature.empty()) std::ofstream(sig, std::ios::binary) << c.signature;
    const test::LauncherResult r = world.Run();
    EXPECT_EQ(r.exitCode, c.exitCode) << r.output;
    const bool taken = fs::file_size(world.AppFolder() / "Lexorin.jar") == 30000001u;
    EXPECT_EQ(taken, c.refused.empty()) << r.output;
    if (!c.refused.empty()) {
      EXPECT_NE(r.output.find("Update refused: " + c.refused), std::string::npos) << r.output;
    } else {
      EXPECT_FALSE(fs::exists(sig)) << "the signature of a jar taken stays behind";
    }
  }
}

// A log folder that cannot be made: one line says so and where the log
// would have gone; the console lines go on without it.
TEST(LauncherRunLog, LogThatCannotBeWrittenIsSaidOnce) {
  if (!test::LauncherBuilt()) GTEST_SKIP() << "launcher executable not built";
  test::LauncherWorld world;
  const fs::path blocked = world.StartFolder() / "blocked";
  std::ofstream(blocked) << "a file where the log folder would be";
  world.SetEnv("KARVEL_APPDIR", (blocked / "app").string());
  std::ofstream(world.SettingsPath(), std::ios::trunc) << "[RELEASE]\nWriteLog=YES\n";
  const test::LauncherResult r = world.Run();
  EXPECT_EQ(r.exitCode, kExitNoRuntime) << r.output;
  const long long said = std::count_if(r.lines.begin(), r.lines.end(), [](const std::string& l) {
    return l.rfind("The log cannot be written: ", 0) == 0;
  });
  EXPECT_EQ(said, 1) << r.output;
  EXPECT_NE(r.output.find((blocked / "app" / "logs").generic_string()), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("Error1: "), std::string::npos) << "the console lines go on";
}

// --help and --version are answered before anything else, and any other
// argument is refused with the usage: no settings file, drive root or
// application folder comes into being.
TEST(LauncherRunInfo, HelpVersionAndUnknownOptionsTouchNothing) {
  if (!test::LauncherBuilt()) GTEST_SKIP() << "launcher executable not built";
  struct Row {
    const char* arg;
    int exitCode;
    std::vector<std::string> has;
  };
  const std::string usage = "Usage: karvel [--help | --version]";
  const Row rows[] = {
      {"--version", 0, {std::string("karvel ") + KARVEL_VERSION_TEXT}},
      {"--help",
       0,
       {usage, "FTPServer", "RuntimeSha256", "UpdatePublicKey", "WriteLog", "KARVEL_FTP_PASSWORD", "KARVEL_SETTINGS",
        "KARVEL_ROOT", "Exit codes:", "  2    an argument the launcher does not take",
        "  3    the runtime could not be provided", "  4    the application folder could neither be made nor entered"}},
      {"--hlep", 2, {"karvel: unknown option --hlep", usage}},
      {"start", 2, {"karvel: unknown option start", usage}},
      {"--version --force", 2, {"karvel: unknown option --force", usage}},
  };
  for (const Row& row : rows) {
    test::LauncherWorld world;
    fs::remove(world.SettingsPath());
    if (!test::kWindows) world.RemoveRoot();
    const test::LauncherResult r = world.Run(row.arg);
    EXPECT_EQ(r.exitCode, row.exitCode) << row.arg << "\n" << r.output;
    for (const auto& text : row.has) EXPECT_NE(r.output.find(text), std::string::npos) << row.arg << ": " << text;
    EXPECT_FALSE(fs::exists(world.SettingsPath())) << row.arg;
    if (!test::kWindows) {
      EXPECT_FALSE(fs::exists(world.Root())) << row.arg;
    }
    EXPECT_TRUE(world.Runs().empty());
  }
}

}  // namespace
}  // namespace karvel
