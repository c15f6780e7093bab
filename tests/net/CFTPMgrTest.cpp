// CFTPMgr against real FTP servers on 127.0.0.1: the scripted pyftpdlib
// server of ftp_server.py and, once, vsftpd.
#include "karvel/net/CFTPMgr.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "karvel/base/Log.h"
#include "karvel/platform/Env.h"
#include "karvel/platform/FtpClient.h"
#include "karvel/platform/Path.h"
#include "karvel/platform/Seams.h"
#include "support/FtpTestServer.h"
#include "support/Platform.h"
#include "support/TempDir.h"

namespace karvel {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;
namespace fs = std::filesystem;

// The generator starts from a given seed, so the same n and seed give the same bytes on each run
// and a failed comparison can be repeated. One byte is the low eight bits of one draw.
std::string RandomBytes(std::size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::string s(n, '\0');
  for (auto& c : s) c = static_cast<char>(gen());
  return s;
}

using EnvVar = platform::ScopedEnv;

// Sends the log of the test to a folder of its own and reads it back.
class LogCapture {
 public:
  // The old value is read in the initialiser list, before the body points the variable at the
  // test's own folder. Moving that read into the body after SetEnv would save the new value and
  // lose the old one.
  explicit LogCapture(const test::TempDir& dir) : m_dir(dir.Sub("app")), m_old(platform::GetEnv("KARVEL_APPDIR")) {
    platform::SetEnv("KARVEL_APPDIR", m_dir.c_str());
    LogReset();
  }
  // The log is reset while the variable still names the test's folder, and the old value goes back
  // after that. A null pointer is passed when the variable had no value before.
  ~LogCapture() {
    LogReset();
    platform::SetEnv("KARVEL_APPDIR", m_old ? m_old->c_str() : nullptr);
  }
  // Every line of the log files so far, with its category column.
  std::string All() const {
    // The files are read straight from disk below, so the log is asked to flush first.
    LogWrite("*FLUSH", nullptr, 0);
    std::string all;
    std::error_code ec;
    // The error_code overloads keep a missing folder from throwing: the loop ends at once and the
    // result is an empty string, which is what a test that expects no log lines needs.
    for (auto it = fs::recursive_directory_iterator(m_dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
      if (it->is_regular_file()) all += test::ReadAll(it->path().string());
    return all;
  }
  // The texts of the lines logged under `category`.
  std::vector<std::string> Texts(const std::string& category) const {
    std::vector<std::string> out;
    const std::string all = All();
    // A line counts once its "\r\n" is there; a last piece without one is left out.
    for (std::size_t pos = 0, end; (end = all.find("\r\n", pos)) != std::string::npos; pos = end + 2) {
      const std::string line = all.substr(pos, end - pos);
      // The category fills the first 16 columns, padded with blanks, and a '|' stands at index 16.
      // For a head of blanks alone, find_last_not_of gives npos, npos + 1 wraps to 0 and the head
      // becomes empty.
      std::string head = line.substr(0, 16);
      head.erase(head.find_last_not_of(' ') + 1);
      // The text starts after the last '|' of the line, so a message that itself holds a '|' would
      // come back as its tail.
      if (head == category && line.size() > 16 && line[16] == '|') out.push_back(line.substr(line.rfind('|') + 1));
    }
    return out;
  }

 private:
  std::string m_dir;
  std::optional<std::string> m_old;
};

// How often `what` occurs in the file at `path`, waiting up to two seconds
// for it to reach `least`.
int CountInFile(const std::string& path, const std::string& what, int least) {
  // A steady clock keeps the deadline independent of changes to the system time.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  for (;;) {
    const std::string all = test::ReadAll(path);
    int n = 0;
    // The search goes on one character after the last hit, so overlapping matches would be counted
    // too.
    for (std::size_t at = all.find(what); at != std::string::npos; at = all.find(what, at + 1)) ++n;
    // When time runs out the count reached so far is returned, not an error, so the caller's
    // comparison fails with the real number. A count that has reached `least` returns at once,
    // without waiting for further matches.
    if (n >= least || std::chrono::steady_clock::now() > end) return n;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

double SecondsSince(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

// Gives each test a server folder of its own, with two different files called x.bin, one in "jre"
// and one in "other", so that a fetch from the wrong folder shows in the content.
class FtpMgrTest : public ::testing::Test {
 protected:
  // The body may use `payload` although it is declared last: default member initialisers have run
  // before the body starts.
  FtpMgrTest() {
    root = tmp.Sub("srv");
    tmp.Write("srv/jre/x.bin", payload);
    tmp.Write("srv/jre/empty.bin", "");
    tmp.Write("srv/other/x.bin", "from the other folder");
  }

  // A manager for `port` with short timeouts, initial folder "jre".
  void Prepare(CFTPMgr& m, int port) {
    // Two seconds per timeout let the failure tests demand an end within six seconds; the defaults
    // of 15, 30 and 60 seconds would break that limit.
    m.m_nPort = port;
    m.m_nConnectTimeout = 2;
    m.m_nReplyTimeout = 2;
    m.m_nStallTimeout = 2;
    m.m_txtInitDir = "jre";
  }

  // Maps a drive path such as "C:/d/x.bin" to its place on the host, so a test can look at the
  // file that GetFile wrote under the drive path.
  static std::string Local(const char* drivePath) { return platform::NativePath(drivePath); }

  test::TempDir tmp;
  std::string root;
  // 3 * 1024 * 1024 + 17 is 3145745 bytes: large enough for several progress reports, and no
  // multiple of a usual block size, so the last block is a short one.
  const std::string payload = RandomBytes(3 * 1024 * 1024 + 17, 5);
};

// An empty host gives -2, apart from the -3 and -4 of a failed attempt. GetFile on the manager
// that was left unconnected then gives -1 and replaces the text of the earlier error.
TEST_F(FtpMgrTest, EmptyHostFailsBeforeAnyConnection) {
  CFTPMgr m;
  EXPECT_EQ(m.m_nTrace, 1);
  CTxt err;
  EXPECT_EQ(m.Connect("", "", "", err), -2);
  EXPECT_STREQ(err, "FTP Settings not specified");
  EXPECT_EQ(m.m_bConnected, 0);
  EXPECT_EQ(m.GetFile("C:/d/x.bin", err, 0), -1);
  EXPECT_STREQ(err, "FTP Connection not opened to ");
}

// Connect failures, one server mode each.
struct ConnectCase {
  const char* name;
  const char* mode;  // null: no server listens on the port
  const char* host;
  // -3 stands for a failed lookup, connection or login, -4 for a failed change to the initial
  // folder.
  int result;
  // Compared as a prefix, since the rest of the message depends on the platform.
  const char* text;
  // The server's reply code, or 0 where the step that failed got no reply.
  int reply;
};

class FtpConnectFailure : public FtpMgrTest, public ::testing::WithParamInterface<ConnectCase> {};

TEST_P(FtpConnectFailure, GivesResultTextAndReplyCode) {
  const ConnectCase& c = GetParam();
  // c.mode is tested before it is turned into a string, because building a std::string from a null
  // pointer is undefined.
  if (test::kWindows && c.mode && std::string(c.mode) == "mute-folder")
    GTEST_SKIP() << "Wine's WinINet ignores the reply timeout and waits its own 30 seconds";
  // The server starts for cases that have a mode. Without one, `port` keeps the number from
  // FreePort, where nothing listens.
  std::optional<test::PyFtpServer> server;
  int port = test::FreePort();
  if (c.mode) {
    server.emplace(root, c.mode);
    ASSERT_TRUE(server->Ready()) << test::ReadAll(server->Log());
    port = server->Port();
  }
  CFTPMgr m;
  Prepare(m, port);
  CTxt err;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(m.Connect(c.host, "", "", err), c.result);
  // Fails when a timeout set by Prepare is ignored, even if the result code is right.
  EXPECT_LT(SecondsSince(start), 6.0);
  EXPECT_THAT(std::string(err), StartsWith(c.text));
  EXPECT_EQ(m.m_nReplyCode, c.reply);
  EXPECT_EQ(m.m_bConnected, 0);
  EXPECT_EQ(m.m_pConnection, nullptr);
  // Nothing can be fetched over a connection that failed.
  EXPECT_EQ(m.GetFile(tmp.Sub("x.bin").c_str(), err, 0), -1);
  EXPECT_THAT(std::string(err), StartsWith("FTP Connection not opened to "));
}

// The number in the text and the reply code can differ: a refused folder shows 550 in both, while
// an unanswered one shows 28 in the text and leaves the reply code at 0. A name that cannot be
// looked up has its own text, although it shares -3 with a refused connection.
INSTANTIATE_TEST_SUITE_P(
    Cases, FtpConnectFailure,
    ::testing::Values(ConnectCase{"NotAHostName", nullptr, "bad host/x", -3, "Could not find web location bad host/x",
                                  0},
                      ConnectCase{"NothingListens", nullptr, "127.0.0.1", -3, "FTP Connection error ", 0},
                      ConnectCase{"LoginRefused", "refuse-login", "127.0.0.1", -3, "FTP Connection error ", 530},
                      ConnectCase{"FolderRefused", "refuse-folder", "127.0.0.1", -4,
                                  "Cannot change to initial folder jre (550,", 550},
                      ConnectCase{"FolderNeverAnswered", "mute-folder", "localhost", -4,
                                  "Cannot change to initial folder jre (28,", 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Passive and active data connections.
class FtpDownload : public FtpMgrTest, public ::testing::WithParamInterface<int> {};

// The parameter goes straight into m_bPassive, 1 for passive and 0 for active, and both modes have
// to give the same file, log lines and progress.
TEST_P(FtpDownload, FetchesIntoPlaceWithProgressAndTrace) {
  test::PyFtpServer server(root, "normal");
  ASSERT_TRUE(server.Ready()) << test::ReadAll(server.Log());
  CFTPMgr m;
  Prepare(m, server.Port());
  m.m_bPassive = GetParam();
  std::vector<std::pair<long long, long long>> progress;
  m.m_fnProgress = [&](long long done, long long total) { progress.emplace_back(done, total); };
  tmp.Write("old.bin", "an older local copy");
  // The folder is emptied first, because the drive path lies outside this test's own files and may
  // hold something from an earlier run. The old copy is then put at the target, so the download
  // has to replace an existing file.
  fs::remove_all(Local("C:/d"));
  fs::create_directories(Local("C:/d"));
  fs::copy_file(tmp.Sub("old.bin"), Local("C:/d/x.bin"));

  CTxt err;
  LogCapture log(tmp);
  ASSERT_EQ(m.Connect("127.0.0.1", "", "", err), 0) << err;
  // The path is given with backslashes. The log lines checked below show it with forward slashes,
  // and the remote name is the initial folder plus the last part of the local path: "C:\d\x.bin"
  // is fetched from jre/x.bin.
  const int size = m.GetFile("C:\\d\\x.bin", err, 0);

  EXPECT_EQ(size, static_cast<int>(payload.size())) << err;
  // Compared inside EXPECT_TRUE so that a mismatch does not print three megabytes of random bytes.
  EXPECT_TRUE(test::ReadAll(Local("C:/d/x.bin")) == payload);
  EXPECT_FALSE(fs::exists(Local("C:/d/x.bin.part")));
  EXPECT_STREQ(m.m_txtHostAddr, "127.0.0.1");
  EXPECT_EQ(m.m_nAddrFamily, 2);
  const std::vector<std::string> lines = log.Texts("FTPMgr");
  // An assertion that stops the test, since the next checks index the four lines.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_THAT(lines[0], StartsWith("Initialized "));
  EXPECT_EQ(lines[1], "Initialized 127.0.0.1 = 127.0.0.1");
  EXPECT_EQ(lines[2], "Start downloading jre/x.bin -> C:/d/x.bin");
  EXPECT_EQ(lines[3], "Done  downloading(1) jre/x.bin -> C:/d/x.bin");
  EXPECT_THAT(log.All(), HasSubstr("FTPMgr          |"));

  ASSERT_GE(progress.size(), 2u);
  // The last report has to give the full size both as done and as total.
  EXPECT_EQ(progress.back(),
            std::make_pair(static_cast<long long>(payload.size()), static_cast<long long>(payload.size())));
  // The count has to grow strictly, so a repeated report of the same amount fails as well.
  for (std::size_t i = 1; i < progress.size(); ++i) EXPECT_GT(progress[i].first, progress[i - 1].first);

  // The same connection serves further files; an empty file has size 0.
  EXPECT_EQ(m.GetFile(tmp.Sub("got/empty.bin").c_str(), err, 0), 0) << err;
  // The result 0 above is a success with an empty file; a failure is a negative number, so callers
  // have to test for less than zero.
  EXPECT_TRUE(fs::exists(tmp.Sub("got/empty.bin")));
  // A missing remote file is a failed transfer with the server's code.
  EXPECT_EQ(m.GetFile(tmp.Sub("got/none.bin").c_str(), err, 0), -3);
  EXPECT_EQ(std::string(err), "Download file error#550 jre/none.bin -> " + tmp.Sub("got/none.bin"));
  EXPECT_FALSE(fs::exists(tmp.Sub("got/none.bin")));
  EXPECT_FALSE(fs::exists(tmp.Sub("got/none.bin.part")));
}

INSTANTIATE_TEST_SUITE_P(Modes, FtpDownload, ::testing::Values(1, 0),
                         [](const auto& info) { return info.param ? "Passive" : "Active"; });

// Connect succeeds in each mode and the transfer itself goes wrong, which gives -3. The old copy
// must survive, so the new data may not touch the target before it is complete.
TEST_F(FtpMgrTest, FailedTransfersKeepTheOldCopyAndLeaveNoPartialFile) {
  struct Case {
    const char* mode;
  } cases[] = {{"cut"}, {"short"}, {"stall"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    // Wine's WinINet has no data receive timeout: a stalled transfer waits for good.
    if (test::kWindows && std::string(c.mode) == "stall") continue;
    test::PyFtpServer server(root, c.mode);
    ASSERT_TRUE(server.Ready()) << test::ReadAll(server.Log());
    CFTPMgr m;
    Prepare(m, server.Port());
    m.m_nTrace = 0;
    // A folder per mode keeps the leftovers of one round from hiding a fault in the next.
    const std::string local = tmp.Write(std::string("dl/") + c.mode + "/x.bin", "old copy");
    CTxt err;
    ASSERT_EQ(m.Connect("127.0.0.1", "", "", err), 0) << err;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(m.GetFile(local.c_str(), err, 0), -3);
    // For "stall" this shows that the stall timeout of two seconds is at work.
    EXPECT_LT(SecondsSince(start), 6.0);
    EXPECT_THAT(std::string(err), StartsWith("Download file error#"));
    EXPECT_THAT(std::string(err), HasSubstr(" jre/x.bin -> " + local));
    EXPECT_TRUE(test::ReadAll(local) == "old copy");
    EXPECT_FALSE(fs::exists(local + ".part"));
  }
}

// A download whose local write fails at the first, second, third ... write
// of the data reports the failure and keeps the old copy, with no partial
// file; once the fault lies past the last write the whole file is in place.
TEST_F(FtpMgrTest, AWriteFailingAtAnyPointKeepsTheOldCopy) {
  // 200 * 1024 + 3 is 204803 bytes, which keeps the number of writes, and so the number of rounds,
  // well below the limit of 400.
  const std::string small = RandomBytes(200 * 1024 + 3, 11);
  tmp.Write("srv/jre/small.bin", small);
  test::PyFtpServer server(root, "normal");
  ASSERT_TRUE(server.Ready()) << test::ReadAll(server.Log());
  const std::string local = tmp.Write("dl/small.bin", "old copy");
  for (long nth = 1;; ++nth) {
    SCOPED_TRACE(nth);
    // The loop has no end condition of its own; this stops it if the download keeps failing
    // however late the fault is set.
    ASSERT_LE(nth, 400) << "the download never got past its writes";
    CFTPMgr m;
    Prepare(m, server.Port());
    m.m_nTrace = 0;
    CTxt err;
    ASSERT_EQ(m.Connect("127.0.0.1", "", "", err), 0) << err;
    int rc = 0;
    {
      // The fault lives in this block alone, so that neither Connect nor the checks after it run
      // with a failing write.
      platform::ScopedWriteFault fault(nth);
      rc = m.GetFile(local.c_str(), err, 0);
    }
    EXPECT_FALSE(fs::exists(local + ".part"));
    // A success means the fault lay past the last write. All write positions have then been tried,
    // and the loop ends here.
    if (rc >= 0) {
      EXPECT_EQ(rc, static_cast<int>(small.size()));
      EXPECT_TRUE(test::ReadAll(local) == small);
      break;
    }
    EXPECT_EQ(rc, -3) << err;
    EXPECT_TRUE(test::ReadAll(local) == "old copy");
  }
}

TEST_F(FtpMgrTest, RefusesRemoteNamesThatNameNoFile) {
  test::PyFtpServer server(root, "normal");
  ASSERT_TRUE(server.Ready()) << test::ReadAll(server.Log());
  CFTPMgr m;
  Prepare(m, server.Port());
  CTxt err;
  ASSERT_EQ(m.Connect("127.0.0.1", "", "", err), 0) << err;
  // The names end in nothing, in "." or "..", or hold a line break. FTP commands end at a line
  // break, so "x\nDELE x.bin" sent as a name would reach the server as a second command.
  for (const char* path : {"C:/d/", "C:/d/.", "C:\\d\\..", "C:/d/x\r\n.bin", "C:/d/x\nDELE x.bin"}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(m.GetFile(path, err, 0), -4);
    EXPECT_THAT(std::string(err), StartsWith("Invalid remote file name "));
    EXPECT_THAT(std::string(err), Not(HasSubstr("\n")));
  }
  // An initial folder with a line break is refused in the same way.
  m.m_txtInitDir = "jre\r\nDELE x.bin";
  // CR and LF each appear as '?' in the text, which keeps the message on one line, and the number
  // is 0 instead of a server reply.
  EXPECT_EQ(m.Connect("127.0.0.1", "", "", err), -4);
  EXPECT_THAT(std::string(err), StartsWith("Cannot change to initial folder jre??DELE x.bin (0,"));
}

// Where the password comes from; it never shows in a text or the log.
TEST_F(FtpMgrTest, PasswordFromArgumentEnvironmentOrNetrc) {
  const std::string secret = "s3cret-Pw";
  test::PyFtpServer server(root, "normal", "karvel", secret);
  ASSERT_TRUE(server.Ready()) << test::ReadAll(server.Log());
  const std::string netrc = tmp.Write("netrc", "machine 127.0.0.1 login karvel password " + secret + "\n");
  const std::string badNetrc = tmp.Write("badnetrc", "machine 127.0.0.1 login karvel password nope\n");
  const std::string noNetrc = tmp.Sub("no-netrc");
  // The netrc file is chosen against the expected result. A wrong one beside a good argument or
  // variable shows that those win over it; a good one beside a wrong argument shows that a refused
  // login does not fall back to the file.
  struct Case {
    const char* name;
    const char* argument;
    const char* env;
    const char* netrcFile;
    int result;
  } cases[] = {
      {"argument", secret.c_str(), nullptr, badNetrc.c_str(), 0},
      {"environment", nullptr, secret.c_str(), badNetrc.c_str(), 0},
      {"netrc", nullptr, nullptr, netrc.c_str(), 0},
      {"wrong argument", "wrong-password", nullptr, netrc.c_str(), -3},
      {"nothing", nullptr, nullptr, noNetrc.c_str(), -3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // WinINet reads no netrc file.
    if (test::kWindows && std::string(c.name) == "netrc") continue;
    // Both variables have to be in place before Connect and last for one round, so no case sees
    // the settings of the one before.
    EnvVar env("KARVEL_FTP_PASSWORD", c.env);
    EnvVar file("NETRC", c.netrcFile);
    CFTPMgr m;
    Prepare(m, server.Port());
    CTxt err;
    LogCapture capture(tmp);
    ::testing::internal::CaptureStdout();
    const int rc = m.Connect("127.0.0.1", "karvel", c.argument, err);
    // The fetch runs after a successful login; otherwise the code of the failed Connect is kept.
    const int got = rc == 0 ? m.GetFile(tmp.Sub("acct/x.bin").c_str(), err, 0) : rc;
    // The log is echoed to standard output as well as written to files, so both are searched.
    const std::string log = ::testing::internal::GetCapturedStdout() + capture.All();
    EXPECT_EQ(rc, c.result) << err;
    if (c.result == 0) {
      EXPECT_EQ(got, static_cast<int>(payload.size())) << err;
    } else {
      EXPECT_EQ(m.m_nReplyCode, 530);
    }
    // Both passwords are looked for in every round, whichever of them was used.
    for (const std::string& pw : {secret, std::string("wrong-password")}) {
      EXPECT_THAT(std::string(err), Not(HasSubstr(pw)));
      EXPECT_THAT(log, Not(HasSubstr(pw)));
    }
  }
}

// The defaults the README gives: a new manager has them, and reading a file
// without the keys keeps them and writes them there; data connections are
// active unless "FTPPassive" says YES.
TEST_F(FtpMgrTest, DefaultsAreTheDocumentedOnesWithActiveDataConnections) {
  const std::string ini = tmp.Write("karvel.ini", "[INTERNET]\r\n");
  CFTPMgr fresh, read;
  // ReadSettings writes the missing keys back, so the file has to be read again after this call.
  read.ReadSettings(ini.c_str());
  const std::string written = test::ReadAll(ini);
  struct Case {
    const char* key;
    // A pointer to member lets one loop check the same setting in both managers.
    int CFTPMgr::*member;
    int value;
    const char* text;
  } cases[] = {
      {"FTPPort", &CFTPMgr::m_nPort, 21, "21"},
      {"FTPPassive", &CFTPMgr::m_bPassive, 0, "NO"},
      {"FTPConnectTimeout", &CFTPMgr::m_nConnectTimeout, 15, "15"},
      {"FTPReplyTimeout", &CFTPMgr::m_nReplyTimeout, 30, "30"},
      {"FTPStallTimeout", &CFTPMgr::m_nStallTimeout, 60, "60"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(fresh.*c.member, c.value);
    EXPECT_EQ(read.*c.member, c.value);
    EXPECT_THAT(written, HasSubstr(std::string(c.key) + "=" + c.text));
  }
  // Overwrites the file that `ini` names, so the second ReadSettings sees an explicit YES.
  tmp.Write("karvel.ini", "[INTERNET]\r\nFTPPassive=YES\r\n");
  read.ReadSettings(ini.c_str());
  EXPECT_EQ(read.m_bPassive, 1);
}

// Server, port, account and timeouts come from "INTERNET"; the file fills
// itself with the keys read, and never with the password.
TEST_F(FtpMgrTest, ConnectFromSettingsFillsTheFileWithoutThePassword) {
  const std::string secret = "s3cret-Pw";
  test::PyFtpServer server(root, "normal", "karvel", secret);
  ASSERT_TRUE(server.Ready()) << test::ReadAll(server.Log());
  const std::string ini =
      tmp.Write("karvel.ini", "[INTERNET]\r\nFTPServer=localhost\r\nFTPPort=" + std::to_string(server.Port()) +
                                  "\r\nFTPUser=karvel\r\nFTPStallTimeout=0\r\n");
  // The file names a user but no password, so Connect has to take it from here.
  EnvVar env("KARVEL_FTP_PASSWORD", secret.c_str());
  CFTPMgr m;
  m.m_txtInitDir = "jre";
  CTxt err;
  ASSERT_EQ(m.ConnectFromSettings(err, ini.c_str()), 0) << err;
  EXPECT_EQ(m.m_nPort, server.Port());
  EXPECT_EQ(m.m_nStallTimeout, 60);  // out of range: the default
  EXPECT_EQ(m.m_nReplyTimeout, 30);
  EXPECT_EQ(m.GetFile(tmp.Sub("s/x.bin").c_str(), err, 0), static_cast<int>(payload.size())) << err;
  const std::string written = test::ReadAll(ini);
  for (const char* key : {"FTPPassive=", "FTPConnectTimeout=", "FTPReplyTimeout="})
    EXPECT_THAT(written, HasSubstr(key));
  EXPECT_THAT(written, Not(HasSubstr(secret)));
}

TEST_F(FtpMgrTest, CachedAddressServesOnlyItsOwnHost) {
  test::PyFtpServer server(root, "normal");
  ASSERT_TRUE(server.Ready()) << test::ReadAll(server.Log());
  std::vector<std::string> lookups;
  platform::ScopedResolve resolve([&](const char* host, unsigned char addr[4]) {
    lookups.emplace_back(host);
    const std::string h = host;
    if (h != "alpha" && h != "beta") return -1;
    const unsigned char a[4] = {127, 0, 0, static_cast<unsigned char>(h == "alpha" ? 1 : 3)};
    std::copy(a, a + 4, addr);
    return 0;
  });

  CFTPMgr m;
  Prepare(m, server.Port());
  CTxt err;
  ASSERT_EQ(m.Connect("alpha", "", "", err), 0) << err;
  EXPECT_STREQ(m.m_txtHostAddr, "127.0.0.1");
  // Reconnecting to the same host, and Connect on the open manager, keep it.
  EXPECT_EQ(m.GetFile(tmp.Sub("a/x.bin").c_str(), err, 1), static_cast<int>(payload.size())) << err;
  // The host name is compared without regard to case: "ALPHA" uses the address kept for "alpha",
  // and the list still holds one lookup.
  ASSERT_EQ(m.Connect("ALPHA", "", "", err), 0) << err;
  EXPECT_EQ(lookups, std::vector<std::string>{"alpha"});
  // Every earlier session ended at the server: only the current one is open.
  const int opened = CountInFile(server.Log(), "FTP session opened", 2);
  // The server may log the end of a session a little later, so this waits. With three sessions
  // opened, two must have been closed.
  EXPECT_EQ(CountInFile(server.Log(), "FTP session closed", opened - 1), opened - 1);
  // Another host is looked up: nothing listens at its address.
  EXPECT_EQ(m.Connect("beta", "", "", err), -3);
  // The address belongs to the host tried last, even though the connection to it failed.
  EXPECT_STREQ(m.m_txtHostAddr, "127.0.0.3");
  EXPECT_EQ(m.Connect("gamma", "", "", err), -3);
  EXPECT_STREQ(err, "Could not find web location gamma");
  // A dotted address is used as it stands, without a lookup.
  m.m_txtInitDir = "other";
  ASSERT_EQ(m.Connect("127.0.0.1", "", "", err), 0) << err;
  EXPECT_EQ(lookups, (std::vector<std::string>{"alpha", "beta", "gamma"}));
  // 21 is the length of "from the other folder": the folder set before Connect is the one now used
  // for the remote name.
  EXPECT_EQ(m.GetFile(tmp.Sub("b/x.bin").c_str(), err, 0), 21) << err;
  EXPECT_EQ(test::ReadAll(tmp.Sub("b/x.bin")), "from the other folder");
}

TEST_F(FtpMgrTest, ReconnectFailureGoesToTheMemberText) {
  // Held in an optional so that the server can be stopped in the middle of the test.
  std::optional<test::PyFtpServer> server(std::in_place, root, "normal");
  ASSERT_TRUE(server->Ready()) << test::ReadAll(server->Log());
  CFTPMgr m;
  Prepare(m, server->Port());
  m.m_nTrace = 0;
  CTxt err;
  LogCapture log(tmp);
  ASSERT_EQ(m.Connect("127.0.0.1", "", "", err), 0) << err;
  m.Close();
  EXPECT_EQ(m.m_pSession, nullptr);
  // With 1 as the last argument GetFile opens the closed connection again, using the host given to
  // Connect.
  EXPECT_EQ(m.GetFile(tmp.Sub("r/x.bin").c_str(), err, 1), static_cast<int>(payload.size())) << m.m_txtError;
  server.reset();
  // A marker: when the reconnect fails, GetFile returns -1, leaves this text alone and puts its
  // own into m_txtError.
  err = "untouched";
  EXPECT_EQ(m.GetFile(tmp.Sub("r/y.bin").c_str(), err, 1), -1);
  EXPECT_STREQ(err, "untouched");
  EXPECT_THAT(std::string(m.m_txtError), StartsWith("FTP Connection error "));
  // With m_nTrace at 0 nothing is logged under this category, neither for the good transfer nor
  // for the failed one.
  EXPECT_EQ(log.Texts("FTPMgr"), std::vector<std::string>{});
}

// vsftpd as a second, independent server implementation.
TEST_F(FtpMgrTest, VsftpdSmoke) {
  KARVEL_POSIX_ONLY("vsftpd's configuration file names host folders");
  const char* vsftpd = "/usr/sbin/vsftpd";
  if (!fs::exists(vsftpd)) GTEST_SKIP() << "vsftpd is not installed";
  const std::string anon = tmp.Sub("vsftpd/root");
  tmp.Write("vsftpd/root/jre/x.bin", payload);
  fs::create_directories(tmp.Sub("vsftpd/empty"));
  // The folder is made read-only because vsftpd refuses an anonymous root that can be written to.
  fs::permissions(anon, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec);
  const int port = test::FreePort();
  const std::string conf =
      tmp.Write("vsftpd/vsftpd.conf",
                "listen=YES\nlisten_ipv6=NO\nlisten_address=127.0.0.1\nlisten_port=" + std::to_string(port) +
                    "\nbackground=NO\nanonymous_enable=YES\nno_anon_password=YES\nanon_root=" + anon +
                    "\nlocal_enable=NO\nwrite_enable=NO\nrun_as_launching_user=YES\nsecure_chroot_dir=" +
                    tmp.Sub("vsftpd/empty") +
                    "\nseccomp_sandbox=NO\npasv_enable=YES\npasv_address=127.0.0.1\n"
                    "xferlog_enable=NO\n");
  const std::string log = tmp.Sub("vsftpd/out.log");
  test::ServerProcess server({vsftpd, conf}, {}, log);
  // A server that does not come up within five seconds skips the test, since that says nothing
  // about the manager.
  if (!test::WaitForPort(port, 5000))
    GTEST_SKIP() << "vsftpd does not run as the launching user here: " << test::ReadAll(log);

  CFTPMgr m;
  Prepare(m, port);
  CTxt err;
  ASSERT_EQ(m.Connect("127.0.0.1", "", "", err), 0) << err;
  EXPECT_EQ(m.GetFile("C:/v/x.bin", err, 0), static_cast<int>(payload.size())) << err;
  EXPECT_TRUE(test::ReadAll(Local("C:/v/x.bin")) == payload);
  m.m_txtInitDir = "missing";
  EXPECT_EQ(m.Connect("127.0.0.1", "", "", err), -4);
  EXPECT_THAT(std::string(err), StartsWith("Cannot change to initial folder missing (550,"));
}

}  // namespace
}  // namespace karvel
