// The launch loop against a fake application folder: every console line and
// exit path, with no real process, file or sleep.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "karvel/platform/Env.h"
#include "karvel/platform/Path.h"
#include "karvel/platform/Seams.h"
#include "launcher/LaunchLoop.h"
#include "launcher/LexorinPaths.h"
#include "support/Platform.h"

namespace karvel {
namespace {

namespace lx = lexorin;

constexpr const char* kNewLine = "C:\\Lexorin\\LexorinNew.jar";

// One run of the application: its exit code and the new jar it leaves (-1: none).
struct AppRun {
  int exitCode = 0;
  // With -1 the folder is left as it is, so a new jar from an earlier run stays there and its size
  // shows again.
  int newJarSize = -1;
};

struct FakeFolder {
  std::map<std::string, int> files;  // path -> size
  std::deque<AppRun> runs;
  bool digestMatches = true;
  bool signatureValid = true;
  // Decides whether a move fails (true = refused); sees the try number.
  std::function<bool(const std::string& from, const std::string& to)> refuseMove;
  std::function<void(FakeFolder&)> onProvision;

  std::vector<std::string> lines;
  std::vector<std::string> commands;
  std::vector<int> sleeps;
  std::vector<std::string> folders;
  std::vector<int> jarSizesAtRun;  // size of the jar each run started with
  int provisions = 0;
  bool appFolderMade = true;  // the application folder is there
  bool appFolderCanBeMade = true;
  bool jarLost = false;  // a moment with neither the jar nor its kept copy

  bool Has(const std::string& p) const { return files.count(p) != 0; }
  // Called after each successful remove or move, and jarLost is never reset, so even a gap that
  // the next step closes is caught. A jar missing from the start does not count until a change
  // leaves both names empty.
  void CheckJarKept() {
    if (!Has(lx::kJar) && !Has(lx::kOldJar)) jarLost = true;
  }

  LaunchHooks Hooks() {
    LaunchHooks h;
    h.setCurrentDir = [this](const char* f) {
      folders.push_back(f);
      return appFolderMade ? 0 : 2;
    };
    h.makeDirs = [this](const char* p, int parentsOnly) {
      EXPECT_STREQ(p, lx::kAppFolder);
      EXPECT_EQ(parentsOnly, 0);
      appFolderMade = appFolderCanBeMade;
      return appFolderMade ? 0 : -1;
    };
    h.sleep = [this](int ms) { sleeps.push_back(ms); };
    h.getFileLength = [this](const char* p) { return Has(p) ? files[p] : -1; };
    h.provisionRuntime = [this] {
      ++provisions;
      if (onProvision) onProvision(*this);
    };
    h.runCommand = [this](const char* command, int showErrors) {
      EXPECT_EQ(showErrors, 1);
      commands.push_back(command);
      jarSizesAtRun.push_back(Has(lx::kJar) ? files[lx::kJar] : -1);
      if (runs.empty()) return 0;
      const AppRun run = runs.front();
      runs.pop_front();
      if (run.newJarSize >= 0) files[lx::kNewJar] = run.newJarSize;
      return run.exitCode;
    };
    h.removeFile = [this](const char* p, int reset) {
      EXPECT_EQ(reset, 1);
      if (!Has(p)) return 1;
      files.erase(p);
      CheckJarKept();
      return 0;
    };
    h.moveFile = [this](const char* from, const char* to) {
      if (!Has(from) || Has(to)) return 2;
      if (refuseMove && refuseMove(from, to)) return 5;
      files[to] = files[from];
      files.erase(from);
      CheckJarKept();
      return 0;
    };
    h.checkDigest = [this](const char* file, const char* digestFile, std::string& why) {
      EXPECT_STREQ(file, lx::kNewJar);
      EXPECT_STREQ(digestFile, lx::kNewJarDigest);
      if (digestMatches) return 1;
      why = "digest mismatch of C:\\Lexorin\\LexorinNew.jar";
      return 0;
    };
    h.checkSignature = [this](const char* file, std::string& why) {
      EXPECT_STREQ(file, lx::kNewJar);
      if (signatureValid) return 1;
      why = "no signature C:\\Lexorin\\LexorinNew.jar.sig beside the new jar";
      return 0;
    };
    h.print = [this](const char* text) { lines.push_back(text); };
    return h;
  }
};

// A folder with the runtime and a jar of 1,000 bytes.
FakeFolder Installed() {
  // With the runtime present the loop has nothing to provision, so cases built on this folder test
  // only starting and swapping.
  FakeFolder f;
  f.files[lx::RuntimeProgram()] = 100;
  f.files[lx::kJar] = 1000;
  return f;
}

// The path of the new jar is part of the line even when there is no such jar and the size is -1.
std::string Exit(int status, int size) {
  return "Exit=" + std::to_string(status) + " Size=" + std::to_string(size) + " New=" + kNewLine + "\n";
}
// `n` is the number of the swap try within one pass; it starts again at 1 with the next update.
std::string Updating(int n) { return "Updating Lexorin(" + std::to_string(n) + ")...\n"; }
std::string After(int status) { return "Launch after update (" + std::to_string(status) + ")...\n"; }
const std::string kStart = "Starting Lexorin ...\n";

// Refuses the first `n` moves of the form from -> to.
std::function<bool(const std::string&, const std::string&)> RefuseFirst(int n, const char* from, const char* to) {
  // The count is shared because std::function copies what it holds: a folder copied or handed on
  // with its hook still counts down the same number.
  auto left = std::make_shared<int>(n);
  return [left, from = std::string(from), to = std::string(to)](const std::string& f, const std::string& t) {
    // Moves between other names pass freely and leave the count alone. With n = 2 the first two
    // matching moves are refused and the third goes through.
    if (f != from || t != to || *left <= 0) return false;
    --*left;
    return true;
  };
}

struct LoopCase {
  const char* name;
  // A function rather than a ready folder, so a test starts with a fresh script and a fresh
  // refusal count.
  std::function<FakeFolder()> setup;
  std::vector<std::string> lines;
  int exitCode;
  int swapPauses;  // sleeps of 1,000 ms
  int jarSizeAtEnd;
};

std::vector<std::string> Repeat(int n, const std::vector<std::string>& block, std::vector<std::string> tail = {}) {
  std::vector<std::string> out;
  for (int i = 0; i < n; ++i) out.insert(out.end(), block.begin(), block.end());
  out.insert(out.end(), tail.begin(), tail.end());
  return out;
}

const std::vector<LoopCase>& Cases() {
  static const std::vector<LoopCase> cases = {
      {"OrdinaryExitWithLargeJarIsNoUpdate",
       [] {
         auto f = Installed();
         f.runs = {{0, 40000000}};
         return f;
       },
       {kStart, Exit(0, 40000000)},
       0,
       0,
       1000},
      {"UpdateCodeWithJarOfExactlyLeastSizeIsNoUpdate",
       [] {
         auto f = Installed();
         f.runs = {{18, 30000000}};
         return f;
       },
       {kStart, Exit(18, 30000000), "update ignored: LexorinNew.jar is 30000000 bytes, at most 30,000,000\n"},
       18,
       0,
       1000},
      {"UpdateCodeWithEmptyNewJarSaysItIsIgnored",
       [] {
         auto f = Installed();
         f.runs = {{18, 0}};
         return f;
       },
       {kStart, Exit(18, 0), "update ignored: LexorinNew.jar is 0 bytes, at most 30,000,000\n"},
       18,
       0,
       1000},
      {"UpdateCodeWithoutNewJarShowsSizeMinusOne",
       [] {
         auto f = Installed();
         f.runs = {{18, -1}};
         return f;
       },
       {kStart, Exit(18, -1)},
       18,
       0,
       1000},
      {"ApplicationThatCannotStartEndsWithItsResult",
       [] {
         auto f = Installed();
         f.runs = {{-2, -1}};
         return f;
       },
       {kStart, Exit(-2, -1)},
       -2,
       0,
       1000},
      {"NewJarFailingItsDigestIsNotPutInPlace",
       [] {
         auto f = Installed();
         f.runs = {{18, 30000001}};
         f.digestMatches = false;
         return f;
       },
       {kStart, Exit(18, 30000001), "Update refused: digest mismatch of C:\\Lexorin\\LexorinNew.jar\n"},
       18,
       0,
       1000},
      {"NewJarWithoutAValidSignatureIsNotPutInPlace",
       [] {
         auto f = Installed();
         f.runs = {{18, 30000001}};
         f.signatureValid = false;
         return f;
       },
       {kStart, Exit(18, 30000001),
        "Update refused: no signature C:\\Lexorin\\LexorinNew.jar.sig beside the new jar\n"},
       18,
       0,
       1000},
      {"UpdateSwapsRelaunchesThenRunsOrdinarily",
       [] {
         auto f = Installed();
         f.runs = {{18, 30000001}, {7, -1}, {0, -1}};
         return f;
       },
       {kStart, Exit(18, 30000001), Updating(1), After(7), kStart, Exit(0, -1)},
       0,
       1,
       30000001},
      {"JarThatCannotBeMovedAsideTwiceIsSwappedInTheThirdTry",
       [] {
         auto f = Installed();
         f.runs = {{18, 30000001}, {0, -1}, {0, -1}};
         f.refuseMove = RefuseFirst(2, lx::kJar, lx::kOldJar);
         return f;
       },
       {kStart, Exit(18, 30000001), Updating(1), Updating(2), Updating(3), After(0), kStart, Exit(0, -1)},
       0,
       3,
       30000001},
      {"NewJarThatNeverMovesKeepsTheOldJarForTheNextPass",
       [] {
         auto f = Installed();
         f.runs = {{18, 30000001}, {4, -1}};
         f.refuseMove = RefuseFirst(100, lx::kNewJar, lx::kJar);
         return f;
       },
       Repeat(1, {kStart, Exit(18, 30000001)},
              {Updating(1), Updating(2), Updating(3), Updating(4), Updating(5), Updating(6), Updating(7), Updating(8),
               Updating(9), Updating(10), kStart, Exit(4, 30000001)}),
       4, 10, 1000},
      {"MissingJarCountsAsRemoved",
       [] {
         auto f = Installed();
         f.files.erase(lx::kJar);
         f.runs = {{18, 30000001}, {0, -1}, {0, -1}};
         return f;
       },
       {kStart, Exit(18, 30000001), Updating(1), After(0), kStart, Exit(0, -1)},
       0,
       1,
       30000001},
      {"UpdateInTheTenthPassEndsWithTheLaunchAfterUpdate",
       [] {
         auto f = Installed();
         for (int i = 0; i < 10; ++i) f.runs.insert(f.runs.end(), {{18, 30000001 + i}, {5, -1}});
         return f;
       },
       [] {
         std::vector<std::string> out;
         for (int i = 0; i < 10; ++i)
           for (const auto& l : {kStart, Exit(18, 30000001 + i), Updating(1), After(5)}) out.push_back(l);
         return out;
       }(),
       5, 10, 30000010},
      {"RuntimeNeverProvidedEndsWithNonZeroCode",
       [] {
         FakeFolder f;
         f.files[lx::kJar] = 1000;
         return f;
       },
       {std::string("Lexorin not started: the runtime ") + lx::RuntimeProgram() + " could not be provided\n"},
       kExitNoRuntime,
       0,
       1000},
      {"RuntimeProvidedBySecondProvisioning",
       [] {
         FakeFolder f;
         f.files[lx::kJar] = 1000;
         f.runs = {{0, -1}};
         f.onProvision = [](FakeFolder& w) {
           if (w.provisions == 2) w.files[lx::RuntimeProgram()] = 100;
         };
         return f;
       },
       {kStart, Exit(0, -1)},
       0,
       0,
       1000},
      {"MissingApplicationFolderIsMadeFirst",
       [] {
         auto f = Installed();
         f.appFolderMade = false;
         f.runs = {{0, -1}};
         return f;
       },
       {kStart, Exit(0, -1)},
       0,
       0,
       1000},
  };
  return cases;
}

void PrintTo(const LoopCase& c, std::ostream* os) { *os << c.name; }

class LaunchLoopCases : public ::testing::TestWithParam<LoopCase> {};

TEST_P(LaunchLoopCases, LinesExitCodeAndJar) {
  const LoopCase& c = GetParam();
  FakeFolder f = c.setup();
  const int rc = RunLaunchLoop(f.Hooks());
  EXPECT_EQ(f.lines, c.lines);
  EXPECT_EQ(rc, c.exitCode);
  // This must stop the test, because files[] in the next line would add a missing jar with size 0
  // and hide the real failure.
  ASSERT_TRUE(f.Has(lx::kJar));
  EXPECT_EQ(f.files[lx::kJar], c.jarSizeAtEnd);
  EXPECT_FALSE(f.jarLost) << "a moment without the jar or its kept copy";
  // The kept copy is only for the time of a swap; once the loop has ended it must be gone, whether
  // the swap worked or not.
  EXPECT_FALSE(f.Has(lx::kOldJar));
  ASSERT_FALSE(f.sleeps.empty());
  EXPECT_EQ(f.sleeps[0], 100);
  EXPECT_EQ(static_cast<int>(std::count(f.sleeps.begin(), f.sleeps.end(), 1000)), c.swapPauses);
  // One pause of 100 ms at the start and one of 1,000 ms for each swap try account for all sleeps,
  // so an extra wait anywhere fails here.
  EXPECT_EQ(f.sleeps.size(), static_cast<size_t>(c.swapPauses) + 1);
  // A script not used up means the loop ended sooner than the case expects.
  EXPECT_TRUE(f.runs.empty()) << "scripted runs left over";
}

INSTANTIATE_TEST_SUITE_P(Launcher, LaunchLoopCases, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<LoopCase>& i) { return std::string(i.param.name); });

TEST(LaunchLoop, StartsTheJarWithTheRuntimeFromTheApplicationFolder) {
  FakeFolder f = Installed();
  f.runs = {{18, 30000001}, {0, -1}, {0, -1}};
  RunLaunchLoop(f.Hooks());
  const std::string command =
      "<~@!" + platform::NativePath(lx::RuntimeProgram()) + " -jar " + platform::NativePath(lx::kJar);
  // The launch after update uses the same command as an ordinary start; only the jar behind the
  // path has changed.
  EXPECT_EQ(f.commands, (std::vector<std::string>{command, command, command}));
  // The first folder is made current at start; the other before every ordinary start.
  EXPECT_EQ(f.folders, (std::vector<std::string>{"C:/Lexorin", "C:\\Lexorin", "C:\\Lexorin"}));
  // The launch after update starts the new jar; the old one and the digest are gone.
  EXPECT_EQ(f.jarSizesAtRun, (std::vector<int>{1000, 30000001, 30000001}));
  EXPECT_FALSE(f.Has(lx::kNewJarDigest));
}

TEST(LaunchLoop, PathsWithBlanksAreQuotedInTheCommand) {
  KARVEL_POSIX_ONLY("the blanks come from the drive root, and Windows drive paths are the real drives");
  const std::string saved = platform::GetEnv("KARVEL_ROOT").value_or("");
  platform::SetEnv("KARVEL_ROOT", "/tmp/a root");
  FakeFolder f = Installed();
  RunLaunchLoop(f.Hooks());
  // Put back before the checks, since the ASSERT below leaves the test on failure and later tests
  // would then run with this root.
  platform::SetEnv("KARVEL_ROOT", saved.c_str());
  ASSERT_EQ(f.commands.size(), 1u);
  EXPECT_EQ(f.commands[0],
            "<~@!\"/tmp/a root/drive_c/Lexorin/java/bin/java\" -jar \"/tmp/a root/drive_c/Lexorin/Lexorin.jar\"");
}

TEST(LaunchLoop, RuntimeNeverProvidedIsTriedInEveryPass) {
  FakeFolder f;
  const int rc = RunLaunchLoop(f.Hooks());
  // Ten passes with one provisioning each. A failed one does not end the loop, and without a
  // runtime no command is started.
  EXPECT_EQ(f.provisions, 10);
  EXPECT_NE(rc, 0);
  EXPECT_TRUE(f.commands.empty());
}

TEST(LaunchLoop, JarLeftAsideByAnInterruptedSwapIsPutBack) {
  FakeFolder f = Installed();
  f.files.erase(lx::kJar);
  // The state after a stop between moving the old jar aside and moving the new one in. The odd
  // size 1,234 shows that this very file is started, and that it is back before the first start.
  f.files[lx::kOldJar] = 1234;
  RunLaunchLoop(f.Hooks());
  EXPECT_EQ(f.jarSizesAtRun, std::vector<int>{1234});
}

// An application folder that can be neither entered nor made ends the run
// at once: nothing is provisioned, started or written anywhere else.
TEST(LaunchLoop, ApplicationFolderThatCannotBeMadeEndsTheRunAtOnce) {
  FakeFolder f;
  f.appFolderMade = false;
  f.appFolderCanBeMade = false;
  EXPECT_EQ(RunLaunchLoop(f.Hooks()), kExitNoAppFolder);
  // The message gives the folder twice, as the loop names it and as this system finds it, and it
  // must be the only line.
  EXPECT_EQ(f.lines, std::vector<std::string>{"Lexorin not started: the application folder C:/Lexorin (" +
                                              platform::NativePath(lx::kAppFolder) +
                                              ") cannot be made or entered; check the rights on that folder "
                                              "and its parents\n"});
  EXPECT_EQ(f.provisions, 0);
  EXPECT_TRUE(f.commands.empty());
}

// A service account without HOME and without a home in the password
// database: a clear refusal, never a drive root at the system's root.
TEST(LaunchLoop, NoHomeFolderAtAllEndsTheRunAtOnce) {
  KARVEL_POSIX_ONLY("drive paths are the real drives on Windows");
  platform::ScopedEnv root("KARVEL_ROOT", nullptr);
  platform::ScopedEnv home("HOME", nullptr);
  platform::ScopedAccountHome account([] { return std::optional<std::string>(); });
  FakeFolder f;
  EXPECT_EQ(RunLaunchLoop(f.Hooks()), kExitNoAppFolder);
  EXPECT_EQ(f.lines, std::vector<std::string>{"Lexorin not started: there is no home folder for the application folder "
                                              "C:/Lexorin (HOME is not set and the account has none in the password "
                                              "database); set HOME or KARVEL_ROOT\n"});
  EXPECT_EQ(f.provisions, 0);
  EXPECT_TRUE(f.commands.empty());
}

}  // namespace
}  // namespace karvel
