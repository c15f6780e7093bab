// Provisioning against a fake server, archive and unpacker: every log line
// and the number of connections, downloads and unpackings of each path.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "karvel/platform/Path.h"
#include "launcher/LexorinPaths.h"
#include "launcher/ProvisionRuntime.h"

namespace karvel {
namespace {

namespace lx = lexorin;

// Drives RunProvisioning with hooks that act on an in-memory FakeProvision instead of a server, a
// disk and an unpacker. A case's setup fills the fake's files, download queue and failure
// switches; the hooks then change that state, count calls and record log lines, and some of them
// check their arguments or the order of calls on the spot. Afterwards the test compares the log,
// the counts and the presence of the runtime with the case. The last test passes one ProvisionRun
// to several calls to see what is remembered between them.
constexpr int kComplete = 139049190;  // the least size of a complete archive

struct FakeProvision {
  std::map<std::string, int> files;
  int connectResult = 0;
  DownloadFailure connectKind = DownloadFailure::kUnreachable;   // of a failed connection
  std::deque<int> downloads;                                     // size each GetFile leaves; -1 = transfer failed
  DownloadFailure downloadKind = DownloadFailure::kTransferCut;  // of a failed transfer
  std::deque<long long> resumes;                                 // bytes each download took from a part
  int mismatchesFirst = 0;                                       // checks that fail before the digest matches
  bool digestMatches = true;
  std::deque<std::string> badDigests;  // digest of each archive that fails; "same" when none left
  bool digestConfigured = true;
  std::string connectHint;  // the line a failed connection adds
  bool runtimeFolderRefused = false;
  int unpackResult = 0;
  bool unpackMakesRuntime = true;

  std::vector<std::string> log;
  std::vector<std::string> folders;
  int connects = 0, closes = 0, gets = 0, unpacks = 0, removes = 0;
  bool connected = false;

  bool Has(const std::string& p) const { return files.count(p) != 0; }

  ProvisionHooks Hooks() {
    ProvisionHooks h;
    h.getFileLength = [this](const char* p) { return Has(p) ? files[p] : -1; };
    h.makeDirs = [](const char* p, int parentsOnly) {
      EXPECT_STREQ(p, lx::kRuntimeArchive);
      EXPECT_EQ(parentsOnly, 1);
      return 0;
    };
    h.setCurrentDir = [this](const char* f) {
      folders.push_back(f);
      return runtimeFolderRefused && folders.back() == lx::kRuntimeFolder ? 2 : 0;
    };
    h.removeFile = [this](const char* p, int) {
      ++removes;
      files.erase(p);
      return 0;
    };
    h.connect = [this](std::string& err, std::string& hint, DownloadFailure& kind) {
      EXPECT_FALSE(connected) << "connect on an open manager";
      ++connects;
      if (connectResult < 0) err = "Could not find web location nowhere.invalid";
      if (connectResult < 0) hint = connectHint;
      kind = connectKind;
      connected = connectResult >= 0;
      return connectResult;
    };
    h.getFile = [this](const char* name, std::string& err, DownloadFailure& kind, long long& resumedFrom) {
      EXPECT_TRUE(connected);
      EXPECT_STREQ(name, "jre.rar");
      EXPECT_EQ(folders.back(), lx::kRuntimeFolder);
      ++gets;
      files.erase(lx::kRuntimeArchive);
      const int size = downloads.empty() ? -1 : downloads.front();
      if (!downloads.empty()) downloads.pop_front();
      resumedFrom = resumes.empty() ? 0 : resumes.front();
      if (!resumes.empty()) resumes.pop_front();
      kind = downloadKind;
      if (size < 0) {
        err = "Download file error#426 jre/jre.rar -> jre.rar";
        return -3;
      }
      files[lx::kRuntimeArchive] = size;
      return size;
    };
    h.close = [this] {
      ++closes;
      connected = false;
    };
    h.checkDigest = [this](const char* file, std::string& actual, std::string& why) {
      EXPECT_STREQ(file, lx::kRuntimeArchive);
      if (digestMatches && mismatchesFirst == 0) return 1;
      if (mismatchesFirst > 0) --mismatchesFirst;
      actual = badDigests.empty() ? "same" : badDigests.front();
      if (!badDigests.empty()) badDigests.pop_front();
      why = "digest mismatch of C:/Lexorin/java/jre.rar";
      return 0;
    };
    h.digestConfigured = [this] { return digestConfigured ? 1 : 0; };
    h.unpack = [this](const char* archive, const char* dest, std::string& err) {
      EXPECT_STREQ(archive, lx::kRuntimeArchive);
      EXPECT_STREQ(dest, lx::kRuntimeFolder);
      ++unpacks;
      if (unpackMakesRuntime) files[lx::RuntimeProgram()] = 100;
      if (unpackResult < 0) err = "Open Error: Failed to open file: C:/Lexorin/java/jre.rar";
      return unpackResult;
    };
    h.settingsFile = [] { return std::string("x.ini"); };
    h.log = [this](const char* category, const char* text) { log.push_back(std::string(category) + ": " + text); };
    return h;
  }
};

std::string Setup1(int attempt, int size) {
  return "Init: Initial Setup1(" + std::to_string(attempt) + "," + std::to_string(size) + ")";
}
const std::string kSetup2 = "Init: Initial Setup2";
const std::string kSetup3 = "Init: Initial Setup3";
const std::string kFailed2 = "Lexorin: Init Failed2 (Download file error#426 jre/jre.rar -> jre.rar)";
const std::string kMismatch = "Init: Error3: digest mismatch of C:/Lexorin/java/jre.rar";
const std::string kSameDigestStop =
    "Init: Provisioning stopped for this run: the server's archive has the same wrong digest again; put the right "
    "one on the server or correct RuntimeSha256 of section INTERNET in x.ini";
const std::string kSameShortStop =
    "Init: Provisioning stopped for this run: the server gave the same incomplete archive twice; put the complete "
    "one in its folder jre";
std::string Short(int size) {
  return "Init: jre.rar on the server is " + std::to_string(size) +
         " bytes; a complete runtime archive has more than 139,049,189";
}
const std::string kUnpackFailed = "Init: Error2: Open Error: Failed to open file: C:/Lexorin/java/jre.rar";
// A path as the lines name it: with its path on this system where that differs.
std::string Named(const std::string& path) {
  const std::string native = platform::NativePath(path.c_str());
  return native == path ? native : path + " (" + native + ")";
}
std::string Archive() { return Named(lx::kRuntimeArchive); }
std::string DamagedStop() {
  return "Init: Provisioning stopped for this run: " + Archive() +
         " matches its digest but cannot be unpacked into the runtime " + lx::RuntimeProgram() +
         "; it is not unpacked again in this run, the next run tries once more; if that "
         "fails too, put a sound archive and its digest on the server";
}
std::string CutStop() {
  return "Init: Provisioning stopped for this run: the transfer of jre/jre.rar was cut or stalled twice (Download file "
         "error#426 jre/jre.rar -> jre.rar); what arrived stays in " +
         Named(std::string(lx::kRuntimeArchive) + ".part") +
         " and the next run goes on from it; check the server and the network, or FTPStallTimeout of section INTERNET "
         "in "
         "x.ini";
}
const std::string kLoginStop =
    "Init: Provisioning stopped for this run: the server refused the login for jre/jre.rar, and one more try would "
    "be refused again (and could lock the account); correct the account or its password as the line before says";

struct ProvisionCase {
  const char* name;
  std::function<void(FakeProvision&)> setup;
  std::vector<std::string> log;
  int connects, gets, unpacks;
  bool runtimeAtEnd;
};

std::vector<std::string> Times(int n, const std::vector<std::string>& block) {
  std::vector<std::string> out;
  for (int i = 0; i < n; ++i) out.insert(out.end(), block.begin(), block.end());
  return out;
}

const std::vector<ProvisionCase>& Cases() {
  static const std::vector<ProvisionCase> cases = {
      {"CompleteArchivePresentIsOnlyCheckedAndUnpacked",
       [](FakeProvision& f) { f.files[lx::kRuntimeArchive] = kComplete; },
       {Setup1(1, kComplete), kSetup2, kSetup3},
       0,
       0,
       1,
       true},
      {"ArchiveOneByteShortIsDownloadedAgain",
       [](FakeProvision& f) {
         f.files[lx::kRuntimeArchive] = kComplete - 1;
         f.downloads = {kComplete};
       },
       {Setup1(1, kComplete - 1), kSetup2, kSetup3},
       1,
       1,
       1,
       true},
      {"FirstDownloadFailsSecondCompletes",
       [](FakeProvision& f) {
         f.downloads = {-1, kComplete + 5};
       },
       {Setup1(1, -1), kFailed2, Setup1(2, -1), kSetup2, kSetup3},
       2,
       2,
       1,
       true},
      {"UnreachableServerEndsTheCallAfterOneTry",
       [](FakeProvision& f) { f.connectResult = -3; },
       {Setup1(1, -1), "Lexorin: Init Failed1 (Could not find web location nowhere.invalid)"},
       1,
       0,
       0,
       false},
      {"MismatchingArchiveIsDeletedAndNeverUnpacked",
       [](FakeProvision& f) {
         f.digestMatches = false;
         f.badDigests = {"d1", "d2", "d3", "d4", "d5"};
         f.downloads = {kComplete, kComplete, kComplete, kComplete, kComplete};
       },
       Times(5, {Setup1(1, -1), kMismatch}), 5, 5, 0, false},
      {"SameWrongDigestTwiceStopsTheRun",
       [](FakeProvision& f) {
         f.digestMatches = false;
         f.downloads = {kComplete, kComplete, kComplete, kComplete, kComplete};
       },
       {Setup1(1, -1), kMismatch, Setup1(1, -1), kMismatch, kSameDigestStop},
       2,
       2,
       0,
       false},
      // The digest is right: a new download would give the same archive.
      {"DamagedArchiveIsUnpackedOnceAndStopsTheRun",
       [](FakeProvision& f) {
         f.downloads = {kComplete};
         f.unpackResult = -1;
         f.unpackMakesRuntime = false;
       },
       {Setup1(1, -1), kSetup2, kUnpackFailed, DamagedStop()},
       1,
       1,
       1,
       false},
      {"ArchiveWithoutTheRuntimeProgramStopsTheRun",
       [](FakeProvision& f) {
         f.downloads = {kComplete};
         f.unpackMakesRuntime = false;
       },
       {Setup1(1, -1), kSetup2, DamagedStop()},
       1,
       1,
       1,
       false},
      {"TransferCutTwiceStopsTheRun",
       [](FakeProvision& f) {
         f.downloads = {-1, -1, -1, -1};
       },
       {Setup1(1, -1), kFailed2, Setup1(2, -1), kFailed2, CutStop()},
       2,
       2,
       0,
       false},
      {"StalledThenCutStopsTheRun",
       [](FakeProvision& f) {
         f.downloads = {-1, -1, -1, -1};
         f.downloadKind = DownloadFailure::kTransferStalled;
       },
       {Setup1(1, -1), kFailed2, Setup1(2, -1), kFailed2, CutStop()},
       2,
       2,
       0,
       false},
      {"UnreachableDuringTheTransferUsesTheFourTries",
       [](FakeProvision& f) {
         f.downloads = {-1, -1, -1, -1, kComplete};
         f.downloadKind = DownloadFailure::kUnreachable;
       },
       {Setup1(1, -1), kFailed2, Setup1(2, -1), kFailed2, Setup1(3, -1), kFailed2, Setup1(4, -1), kFailed2,
        Setup1(1, -1), kSetup2, kSetup3},
       5,
       5,
       1,
       true},
      {"RefusedLoginStopsTheRunAtOnce",
       [](FakeProvision& f) {
         f.connectResult = -3;
         f.connectKind = DownloadFailure::kLoginRefused;
       },
       {Setup1(1, -1), "Lexorin: Init Failed1 (Could not find web location nowhere.invalid)", kLoginStop},
       1,
       0,
       0,
       false},
      // A continued archive that fails its digest is fetched whole once; its
      // wrong digest is not the server's.
      {"ContinuedArchiveFailingItsDigestIsFetchedWhole",
       [](FakeProvision& f) {
         f.downloads = {kComplete, kComplete};
         f.resumes = {1000, 0};
         f.mismatchesFirst = 1;
       },
       {Setup1(1, -1), kMismatch,
        "Init: jre.rar was continued from an earlier part: it is downloaded once more from the start", Setup1(1, -1),
        kSetup2, kSetup3},
       2,
       2,
       1,
       true},
      {"ServerDeliveringShortFilesCostsTwentyDownloads",
       [](FakeProvision& f) {
         for (int i = 0; i < 20; ++i) f.downloads.push_back(1000 + i);
       },
       [] {
         std::vector<std::string> out = {Setup1(1, -1)};
         int size = 1000;
         for (int i = 0; i < 5; ++i) {
           for (int t = 1; t <= 4; ++t) {
             if (i > 0 || t > 1) out.push_back(Setup1(t, size - 1));
             out.push_back(Short(size++));
           }
         }
         return out;
       }(),
       20, 20, 0, false},
      {"SameShortSizeTwiceStopsTheRun",
       [](FakeProvision& f) { f.downloads = std::deque<int>(20, 1000); },
       {Setup1(1, -1), Short(1000), Setup1(2, 1000), Short(1000), kSameShortStop},
       2,
       2,
       0,
       false},
      {"EmptyDownloadIsAFailedDownload",
       [](FakeProvision& f) {
         f.downloads = {0, kComplete};
       },
       {Setup1(1, -1), "Lexorin: Init Failed2 ()", Short(0), Setup1(2, 0), kSetup2, kSetup3},
       2,
       2,
       1,
       true},
      {"FailedConnectionSaysWhatToChange",
       [](FakeProvision& f) {
         f.connectResult = -2;
         f.connectKind = DownloadFailure::kSetting;
         f.connectHint = "The setting FTPServer of section INTERNET is empty in x.ini: set it";
       },
       {Setup1(1, -1), "Lexorin: Init Failed1 (Could not find web location nowhere.invalid)",
        "Lexorin: The setting FTPServer of section INTERNET is empty in x.ini: set it",
        "Init: Provisioning stopped for this run: a setting for the download of jre/jre.rar is missing in x.ini; set "
        "it as the line before says"},
       1,
       0,
       0,
       false},
      {"RuntimeFolderNotEnteredDownloadsNothing",
       [](FakeProvision& f) {
         f.runtimeFolderRefused = true;
         f.downloads = {kComplete};
       },
       {Setup1(1, -1), "Init: Provisioning stopped for this run: the runtime folder " + Named(lx::kRuntimeFolder) +
                           " cannot be entered; check the rights on it and its parents"},
       1,
       0,
       0,
       false},
      {"RuntimeAlreadyPresentDoesNothing",
       [](FakeProvision& f) { f.files[lx::RuntimeProgram()] = 100; },
       {},
       0,
       0,
       0,
       true},
      {"NoConfiguredDigestDownloadsNothing",
       [](FakeProvision& f) { f.digestConfigured = false; },
       {"Init: Error1: no valid expected digest of the runtime archive: set RuntimeSha256 of section INTERNET in "
        "x.ini to the 64 hex digits of the SHA-256 of jre.rar"},
       0,
       0,
       0,
       false},
  };
  return cases;
}

void PrintTo(const ProvisionCase& c, std::ostream* os) { *os << c.name; }

class ProvisionCases : public ::testing::TestWithParam<ProvisionCase> {};

TEST_P(ProvisionCases, LogConnectionsDownloadsAndUnpackings) {
  const ProvisionCase& c = GetParam();
  FakeProvision f;
  c.setup(f);
  RunProvisioning(f.Hooks());
  EXPECT_EQ(f.log, c.log);
  EXPECT_EQ(f.connects, c.connects);
  EXPECT_EQ(f.gets, c.gets);
  EXPECT_EQ(f.unpacks, c.unpacks);
  EXPECT_EQ(f.Has(lx::RuntimeProgram()), c.runtimeAtEnd);
  EXPECT_EQ(f.closes, f.connects) << "every manager is dropped";
  EXPECT_FALSE(f.connected);
  // Every download runs in the runtime folder and returns to the application folder.
  if (f.runtimeFolderRefused) return;
  // Asserted, because the loop reads pairs and would run past the end of an odd list; one download
  // adds two folder changes.
  ASSERT_EQ(f.folders.size(), static_cast<size_t>(2 * f.gets));
  for (size_t i = 0; i < f.folders.size(); i += 2) {
    EXPECT_EQ(f.folders[i], lx::kRuntimeFolder);
    EXPECT_EQ(f.folders[i + 1], lx::kAppFolder);
  }
}

INSTANTIATE_TEST_SUITE_P(Launcher, ProvisionCases, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<ProvisionCase>& i) { return std::string(i.param.name); });

TEST(ProvisionRuntime, MismatchingArchiveIsRemovedFromTheFolder) {
  FakeProvision f;
  f.files[lx::kRuntimeArchive] = kComplete;
  f.digestMatches = false;
  f.badDigests = {"d1", "d2", "d3", "d4", "d5"};
  // Four downloads serve five attempts, as the first attempt checks the archive already present;
  // five mismatches make five removals.
  f.downloads = {kComplete, kComplete, kComplete, kComplete};
  RunProvisioning(f.Hooks());
  EXPECT_FALSE(f.Has(lx::kRuntimeArchive));
  EXPECT_EQ(f.removes, 5);
}

// The calls of one launcher run share what they learnt: a repeat in a later
// call stops the run, and the calls after that do nothing.
TEST(ProvisionRuntime, TheRunRemembersAcrossCalls) {
  FakeProvision f;
  f.connectResult = 0;
  f.downloadKind = DownloadFailure::kUnreachable;
  ProvisionRun run;
  f.downloads = {-1, -1, -1, 700};
  RunProvisioning(f.Hooks(), run);
  EXPECT_FALSE(run.policy.Stopped());
  f.downloads = {700};
  RunProvisioning(f.Hooks(), run);
  EXPECT_TRUE(run.policy.Stopped());
  EXPECT_EQ(f.log.back(), kSameShortStop);
  const int gets = f.gets;
  RunProvisioning(f.Hooks(), run);
  EXPECT_EQ(f.gets, gets);
}

}  // namespace
}  // namespace karvel
