// The real launcher provisioning its runtime from a real FTP server on
// 127.0.0.1 (tests/net/ftp_server.py), with an archive made by the project's
// own store-only writer and unpacked by the project's unpacking module.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "karvel/platform/Sha256.h"
#include "launcher/LaunchLoop.h"
#include "launcher/LauncherWorld.h"
#include "launcher/LexorinPaths.h"
#include "support/FtpTestServer.h"
#include "support/Platform.h"
#include "support/RarWriter.h"
#include "support/TempDir.h"

namespace karvel {
namespace {

namespace fs = std::filesystem;

// Below this length the launcher takes an archive for incomplete. The tests use it as the length
// of the padding, which lifts one archive over the limit.
constexpr long long kLeastComplete = 139049190;
constexpr const char* kUser = "lexorin";
// Unlike anything else the launcher prints, so finding it in the output can only mean that it
// leaked.
constexpr const char* kPassword = "pw-7Yq2-never-shown";

// Counts whole lines that are equal. Tests that know only the start of a line use count_if with
// rfind(..., 0).
long long Count(const std::vector<std::string>& lines, const std::string& line) {
  return std::count(lines.begin(), lines.end(), line);
}

// Packs `folder` into `archive` with the project's writer; true on success.
bool Pack(const fs::path& folder, const fs::path& archive) {
  bool good;
  {
    // The writer lives in its own block so that it is destroyed before the archive is looked at.
    test::RarWriter writer(archive.string());
    good = writer.AddTree(folder.string()) && writer.Finish();
  }
  return good && fs::exists(archive);
}

// One complete runtime archive (the stand-in program and padding) and one
// small one, made once for all tests.
struct Archives {
  // Owns the folder of both archives, so they last as long as this object, which TheArchives()
  // keeps until the program ends.
  test::TempDir dir;
  fs::path complete, small;
  std::string completeDigest;
  bool ok = false;

  Archives() {
    const fs::path runtime = dir.path() / "runtime";
    fs::create_directories(runtime / "bin");
    fs::copy_file(test::LauncherWorld::StandIn(), runtime / "bin" / fs::path(lexorin::RuntimeProgram()).filename());
    complete = dir.path() / "complete.rar";
    small = dir.path() / "small.rar";
    // Packed before the padding is added to the same folder, so the padding is all that sets the
    // two archives apart.
    ok = Pack(runtime, small);
    {
      std::ofstream pad(runtime / "padding.bin", std::ios::binary);
      // Seeking to the limit and writing one byte gives a file of 139,049,191 bytes without
      // writing the rest by hand. The writer only stores, so the archive cannot come out smaller
      // than that.
      pad.seekp(kLeastComplete);
      pad.put('\0');
    }
    ok = ok && Pack(runtime, complete) && fs::file_size(complete) >= static_cast<uintmax_t>(kLeastComplete);
    completeDigest = platform::Sha256OfFile(complete.string().c_str());
  }
};

const Archives& TheArchives() {
  // Made on first use and then shared: packing and hashing some 139 MB for each test would be
  // slow. Tests must copy the archives and never change them.
  static const Archives archives;
  return archives;
}

class LauncherProvision : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skipping here also keeps the archives from being made when there is no launcher to test.
    if (!test::LauncherBuilt()) GTEST_SKIP() << "launcher executable not built";
    ASSERT_TRUE(TheArchives().ok) << "runtime archives could not be made";
    world_.WriteJar(1000);
    world_.Script("0 -1 none\n");
    world_.SetEnv("KARVEL_FTP_PASSWORD", kPassword);
    fs::create_directories(served_.path() / "jre");
  }

  // Sets port_, so it must come before Configure() or any other settings that name the port.
  // Whichever archive is given, the launcher finds it under the same name, jre/jre.rar.
  void Serve(const fs::path& archive, const std::string& mode = "normal") {
    fs::copy_file(archive, served_.path() / "jre" / "jre.rar", fs::copy_options::overwrite_existing);
    server_ = std::make_unique<test::PyFtpServer>(served_.path().string(), mode, kUser, kPassword);
    ASSERT_TRUE(server_->Ready()) << server_->Log();
    port_ = server_->Port();
  }

  // The password is left out on purpose: the launcher gets it from the environment variable set in
  // SetUp(). The short timeouts keep the failing runs from taking long.
  void Configure(const std::string& digest) {
    world_.WriteSettings("[INTERNET]\nFTPServer=127.0.0.1\nFTPPort=" + std::to_string(port_) + "\nFTPUser=" + kUser +
                         "\nRuntimeSha256=" + digest + "\nFTPConnectTimeout=5\nFTPReplyTimeout=5\nFTPStallTimeout=5\n" +
                         // Wine's active-mode data connections do not reach the server here.
                         (test::kWindows ? "FTPPassive=YES\n" : ""));
  }

  // Runs the launcher and checks that the password shows nowhere.
  test::LauncherResult Run() {
    test::LauncherResult r = world_.Run();
    EXPECT_EQ(r.output.find(kPassword), std::string::npos) << "password on the console";
    EXPECT_EQ(test::ReadAll(world_.SettingsPath()).find(kPassword), std::string::npos) << "password in the settings";
    return r;
  }

  fs::path Archive() const { return world_.AppFolder() / "java" / "jre.rar"; }
  fs::path Program() const { return world_.RuntimeProgram(); }

  test::LauncherWorld world_;
  test::TempDir served_;
  std::unique_ptr<test::PyFtpServer> server_;
  // Until Serve() replaces it, a port on which nothing listens; tests without a server rely on
  // this for a refused connection.
  int port_ = test::FreePort();
};

TEST_F(LauncherProvision, DownloadsChecksUnpacksAndStartsTheApplication) {
  Serve(TheArchives().complete);
  Configure(TheArchives().completeDigest);
  const test::LauncherResult r = Run();
  EXPECT_EQ(r.exitCode, 0) << r.output;
  // The second number of Setup1 is the length of the archive already there, -1 for none.
  std::vector<std::string> wanted = {"Initial Setup1(1,-1)", "Initial Setup2", "Initial Setup3", "Starting Lexorin ...",
                                     "Exit=0 Size=-1 New=C:\\Lexorin\\LexorinNew.jar"};
  auto at = r.lines.begin();
  for (const auto& w : wanted) {
    // Each search goes on from the last hit, so the lines must come in this order, while others
    // may stand between them.
    at = std::find(at, r.lines.end(), w);
    ASSERT_NE(at, r.lines.end()) << "missing or out of order: " << w << "\n" << r.output;
  }
  EXPECT_EQ(fs::file_size(Archive()), fs::file_size(TheArchives().complete));
  EXPECT_EQ(world_.Runs().size(), 1u);
  // The unpacker must set the owner's execute right, or the runtime could not be started.
  EXPECT_TRUE((fs::status(Program()).permissions() & fs::perms::owner_exec) != fs::perms::none);
  // Standard output is no terminal here: one line as the download starts and one as it ends.
  const std::string size = std::to_string(fs::file_size(TheArchives().complete));
  EXPECT_EQ(Count(r.lines, "Downloading jre.rar: " + size + " bytes"), 1) << r.output;
  EXPECT_EQ(Count(r.lines, "Downloaded jre.rar: " + size + " bytes"), 1) << r.output;
  EXPECT_EQ(r.output.find("\rDownloading"), std::string::npos) << "a line that redraws itself";
}

// A fresh home folder: the drive root does not exist yet. It is made, and
// the runtime goes into the application folder, never into the folder the
// launcher was started from.
TEST_F(LauncherProvision, FirstRunWithoutADriveRootMakesIt) {
  KARVEL_POSIX_ONLY("drive paths are the real drives on Windows");
  // Takes away what SetUp() put there as well, the jar included, so the launcher starts from
  // nothing.
  world_.RemoveRoot();
  Serve(TheArchives().complete);
  Configure(TheArchives().completeDigest);
  const test::LauncherResult r = Run();
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(fs::exists(Program())) << r.output;
  EXPECT_EQ(world_.Runs().size(), 1u);
  EXPECT_FALSE(fs::exists(world_.StartFolder() / "jre.rar"));
}

TEST_F(LauncherProvision, ApplicationFolderThatCannotBeMadeDownloadsNothing) {
  KARVEL_POSIX_ONLY("drive paths are the real drives on Windows");
  world_.BlockRoot();
  Serve(TheArchives().complete);
  Configure(TheArchives().completeDigest);
  const test::LauncherResult r = Run();
  EXPECT_EQ(r.exitCode, kExitNoAppFolder) << r.output;
  // Compares the whole output: one line, so there was no attempt to provision, although a good
  // server and digest are ready.
  EXPECT_EQ(r.lines, (std::vector<std::string>{"Lexorin not started: the application folder C:/Lexorin (" +
                                               (world_.Root() / "drive_c/Lexorin").string() +
                                               ") cannot be made or entered; check the rights on that folder and "
                                               "its parents"}));
  EXPECT_FALSE(fs::exists(world_.StartFolder() / "jre.rar"));
}

// The same wrong archive twice: the run stops after the second download.
TEST_F(LauncherProvision, SameWrongDigestTwiceStopsTheRun) {
  Serve(TheArchives().complete);
  std::string wrong = TheArchives().completeDigest;
  // Changes one digit to another hex digit that surely differs, so the setting stays a valid
  // digest and fails only in the comparison.
  wrong[0] = wrong[0] == 'a' ? 'b' : 'a';
  Configure(wrong);
  const test::LauncherResult r = Run();
  EXPECT_EQ(r.exitCode, kExitNoRuntime) << r.output;
  // Matched in two parts because the system's own form of the path may stand between the name and
  // the digests.
  const long long mismatches = std::count_if(r.lines.begin(), r.lines.end(), [&](const std::string& l) {
    return l.rfind("Error3: digest mismatch of C:/Lexorin/java/jre.rar", 0) == 0 &&
           l.find(": expected " + wrong + ", actual " + TheArchives().completeDigest) != std::string::npos;
  });
  // Two and not ten: the second identical mismatch ends the provisioning instead of repeating a
  // large download in each pass.
  EXPECT_EQ(mismatches, 2) << r.output;
  EXPECT_EQ(Count(r.lines,
                  "Provisioning stopped for this run: the server's archive has the same wrong digest "
                  "again; put the right one on the server or correct INTERNET/RuntimeSha256"),
            1)
      << r.output;
}

struct HintCase {
  const char* name;
  const char* mode;      // of the server
  const char* settings;  // section INTERNET; "%PORT%" becomes the server's port
  std::string hint;      // the line each failed connection adds; "%INI%" the settings file
};

void PrintTo(const HintCase& c, std::ostream* os) { *os << c.name; }

// Takes its set-up and helpers from LauncherProvision and adds only the parameter, so the plain
// tests above do not run once for each case.
class LauncherProvisionHint : public LauncherProvision, public ::testing::WithParamInterface<HintCase> {};

// A failed connection says, once per call, what to change.
TEST_P(LauncherProvisionHint, FailedConnectionSaysWhatToChange) {
  const HintCase& c = GetParam();
  Serve(TheArchives().small, c.mode);
  std::string settings = c.settings;
  // Each row's settings must contain %PORT%: without it find() gives npos and replace() throws.
  // %INI% is optional and is therefore tested for below.
  settings.replace(settings.find("%PORT%"), 6, std::to_string(port_));
  // Written here and not by Configure(), which always names a server. The digest must be valid,
  // because without one the launcher stops before it connects and the hint would not appear.
  world_.WriteSettings("[INTERNET]\nRuntimeSha256=" + TheArchives().completeDigest + "\n" + settings +
                       (test::kWindows ? "FTPPassive=YES\n" : ""));
  std::string hint = c.hint;
  if (const auto at = hint.find("%INI%"); at != std::string::npos) hint.replace(at, 5, world_.SettingsPath());
  const test::LauncherResult r = Run();
  EXPECT_EQ(r.exitCode, kExitNoRuntime) << r.output;
  const long long n =
      std::count_if(r.lines.begin(), r.lines.end(), [&](const std::string& l) { return l.rfind(hint, 0) == 0; });
  // One hint in each of the ten passes. The small archive is enough here, as no case gets as far
  // as a download.
  EXPECT_EQ(n, 10) << hint << "\n" << r.output;
}

INSTANTIATE_TEST_SUITE_P(
    Launcher, LauncherProvisionHint,
    ::testing::Values(
        HintCase{"MissingServer", "normal", "FTPPort=%PORT%\n",
                 "The setting FTPServer of section INTERNET is empty in %INI%: set it to the download server's name "
                 "or address"},
        HintCase{"RefusedLogin", "refuse-login", "FTPServer=127.0.0.1\nFTPPort=%PORT%\nFTPUser=lexorin\n",
                 "The server refused the login of lexorin: its password is looked for in the environment variable "
                 "KARVEL_FTP_PASSWORD"}),
    [](const ::testing::TestParamInfo<HintCase>& i) { return std::string(i.param.name); });

TEST_F(LauncherProvision, CompleteArchivePresentIsUnpackedWithoutConnecting) {
  fs::create_directories(Archive().parent_path());
  fs::copy_file(TheArchives().complete, Archive());
  Configure(TheArchives().completeDigest);  // nothing listens on the port
  const test::LauncherResult r = Run();
  EXPECT_EQ(r.exitCode, 0) << r.output;
  const std::string first = "Initial Setup1(1," + std::to_string(fs::file_size(Archive())) + ")";
  ASSERT_GE(r.lines.size(), 3u) << r.output;
  // The first three lines have to be exactly these, so neither a download nor a failed connection
  // came before the unpacking.
  EXPECT_EQ(std::vector<std::string>(r.lines.begin(), r.lines.begin() + 3),
            (std::vector<std::string>{first, "Initial Setup2", "Initial Setup3"}));
}

TEST_F(LauncherProvision, ArchiveFailingItsDigestIsDeletedAndNotUnpacked) {
  fs::create_directories(Archive().parent_path());
  fs::copy_file(TheArchives().complete, Archive());
  // The refused login keeps a new archive from arriving. Only the first pass can therefore find a
  // digest mismatch, and once the file is deleted the other passes fail at the login.
  Serve(TheArchives().small, "refuse-login");
  std::string wrong = TheArchives().completeDigest;
  wrong[0] = wrong[0] == 'a' ? 'b' : 'a';
  Configure(wrong);
  const test::LauncherResult r = Run();
  EXPECT_EQ(r.exitCode, kExitNoRuntime) << r.output;
  EXPECT_EQ(std::count_if(r.lines.begin(), r.lines.end(),
                          [](const std::string& l) {
                            return l.rfind("Error3: digest mismatch of C:/Lexorin/java/jre.rar", 0) == 0;
                          }),
            1)
      << r.output;
  // Setup2 comes only after the digest has been accepted, so its absence shows that unpacking
  // never began.
  EXPECT_EQ(Count(r.lines, "Initial Setup2"), 0);
  EXPECT_FALSE(fs::exists(Archive()));
  EXPECT_FALSE(fs::exists(Program()));
}

struct FailureCase {
  const char* name;
  const char* mode;  // of the server; "" = nothing listens
  bool small;        // serve the small archive
  const char* line;  // start of the line each failed call leaves
  long long perRun;  // how often that line shows in the whole run
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class LauncherProvisionFailure : public LauncherProvision, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(LauncherProvisionFailure, EveryPassTriesAndTheRunEndsWithoutRuntime) {
  const FailureCase& c = GetParam();
  // With an empty mode no server is started and port_ keeps its unused port.
  if (*c.mode) Serve(c.small ? TheArchives().small : TheArchives().complete, c.mode);
  Configure(TheArchives().completeDigest);
  const test::LauncherResult r = Run();
  EXPECT_EQ(r.exitCode, kExitNoRuntime) << r.output;
  const long long n =
      std::count_if(r.lines.begin(), r.lines.end(), [&](const std::string& l) { return l.rfind(c.line, 0) == 0; });
  EXPECT_EQ(n, c.perRun) << r.output;
  // The closing line must come last, whatever the passes before it printed.
  EXPECT_EQ(r.lines.back(),
            std::string("Lexorin not started: the runtime ") + lexorin::RuntimeProgram() + " could not be provided");
  EXPECT_FALSE(fs::exists(Program()));
  EXPECT_TRUE(world_.Runs().empty());
}

// perRun follows from ten passes. A failed connection or folder shows once in each, 10 in all; a
// cut transfer is tried 20 times in each, 20 * 10 = 200. The archive that is too small stops the
// run at its second download, hence 2.
INSTANTIATE_TEST_SUITE_P(Launcher, LauncherProvisionFailure,
                         ::testing::Values(FailureCase{"Unreachable", "", false, "Init Failed1 (", 10},
                                           FailureCase{"LoginRefused", "refuse-login", false, "Init Failed1 (", 10},
                                           FailureCase{"FolderRefused", "refuse-folder", false,
                                                       "Init Failed1 (Cannot change to initial folder jre", 10},
                                           FailureCase{"TransferCut", "cut", true, "Init Failed2 (", 200},
                                           // The same incomplete archive twice: the run stops there.
                                           FailureCase{"ArchiveTooSmall", "normal", true, "jre.rar on the server is ",
                                                       2}),
                         [](const ::testing::TestParamInfo<FailureCase>& i) { return std::string(i.param.name); });

TEST_F(LauncherProvision, NoConfiguredDigestDownloadsNothing) {
  // The server offers a good archive, so only the missing digest can be why nothing arrives.
  Serve(TheArchives().complete);
  Configure("");
  const test::LauncherResult r = Run();
  EXPECT_EQ(r.exitCode, kExitNoRuntime) << r.output;
  // Unlike a repeated wrong archive, this does not stop the provisioning early: the line shows
  // once in each of the ten passes.
  EXPECT_EQ(Count(r.lines, "Error1: no valid expected digest of the runtime archive (INTERNET/RuntimeSha256)"), 10);
  EXPECT_FALSE(fs::exists(Archive()));
}

}  // namespace
}  // namespace karvel
