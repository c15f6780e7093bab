// Provisioning with the system's calls: the download manager, the unpacker,
// the settings file and the log.
#include <cstdio>
#include <memory>
#include <string>

#include "karvel/archive/CRarUnpacker.h"
#include "karvel/base/FileHelpers.h"
#include "karvel/base/FileQuery.h"
#include "karvel/base/Log.h"
#include "karvel/base/Settings.h"
#include "karvel/net/CFTPMgr.h"
#include "karvel/platform/FileSystem.h"
#include "karvel/platform/FtpClient.h"
#include "karvel/platform/Path.h"
#include "karvel/platform/Terminal.h"
#include "karvel/text/CTxt.h"
#include "launcher/FileDigest.h"
#include "launcher/LexorinPaths.h"
#include "launcher/ProvisionRuntime.h"

namespace karvel {

namespace {

// The expected digest of the runtime archive, blanks around it dropped.
std::string ExpectedArchiveDigest() {
  char value[1001] = {};
  ReadIniText("INTERNET", "RuntimeSha256", "", value, sizeof value);
  std::string digest(value);
  const auto first = digest.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  digest = digest.substr(first);
  digest.erase(digest.find_last_not_of(" \t") + 1);
  return digest;
}

// The progress of the archive's download on the console. On a terminal one
// line redraws itself while the archive arrives and is ended when the
// transfer ends, however it ends; elsewhere (a pipe, a file) one line says
// that the download started and one how it ended.
class ProgressLine {
 public:
  void Show(long long done, long long total) {
    if (!m_bTerminal) {
      if (!m_bOpen) std::printf("Downloading %s: %s\n", lexorin::kArchiveName, SizeText(total).c_str());
    } else if (total > 0) {
      std::printf("\rDownloading %s: %3lld%% (%lld of %lld bytes)", lexorin::kArchiveName, done * 100 / total, done,
                  total);
    } else {
      std::printf("\rDownloading %s: %lld bytes", lexorin::kArchiveName, done);
    }
    std::fflush(stdout);
    m_bOpen = true;
    m_nDone = done;
  }
  void End(int result) {
    if (m_bOpen && m_bTerminal) std::printf("\n");
    if (m_bOpen && !m_bTerminal)
      std::printf("Downloaded %s: %lld bytes%s\n", lexorin::kArchiveName, m_nDone, result < 0 ? ", failed" : "");
    std::fflush(stdout);
    m_bOpen = false;
  }

 private:
  static std::string SizeText(long long total) {
    return total > 0 ? std::to_string(total) + " bytes" : std::string("size unknown");
  }
  bool m_bTerminal = platform::StdoutIsTerminal();
  bool m_bOpen = false;
  long long m_nDone = 0;
};

// One line on what to change after a failed connection, or "".
std::string ConnectHint(const CFTPMgr& ftp, int result) {
  if (result == -2)
    return "The setting FTPServer of section INTERNET is empty in " + lexorin::SettingsFile() +
           ": set it to the download server's name or address";
  if (ftp.m_nReplyCode != 530) return {};
  if (ftp.m_txtUser.IsEmpty())
    return "The server refused the anonymous login: set FTPUser of section INTERNET in " + lexorin::SettingsFile() +
           " and the account's password in KARVEL_FTP_PASSWORD";
  std::string where = "the environment variable KARVEL_FTP_PASSWORD";
  if (const std::string netrc = platform::NetrcPath(); !netrc.empty())
    where += ", then the netrc file " + netrc + " (machine " + std::string(ftp.m_txtHost) + " login " +
             std::string(ftp.m_txtUser) + " password ...)";
  return "The server refused the login of " + std::string(ftp.m_txtUser) + ": its password is looked for in " + where;
}

}  // namespace

ProvisionHooks SystemProvisionHooks() {
  auto manager = std::make_shared<std::unique_ptr<CFTPMgr>>();
  auto progress = std::make_shared<ProgressLine>();
  ProvisionHooks h;
  h.getFileLength = &GetFileLength;
  h.makeDirs = &MakeDirs;
  h.setCurrentDir = &platform::SetCurrentDir;
  h.removeFile = &RemoveFile;
  h.connect = [manager, progress](std::string& err, std::string& hint, DownloadFailure& kind) {
    *manager = std::make_unique<CFTPMgr>();
    CFTPMgr& ftp = **manager;
    ftp.m_txtInitDir = lexorin::kServerFolder;
    ftp.m_nTrace = 0;
    ftp.m_fnProgress = [progress](long long done, long long total) { progress->Show(done, total); };
    CTxt text;
    const int rc = ftp.ConnectFromSettings(text);
    err = static_cast<const char*>(text);
    kind = ftp.m_eFailure;
    if (rc < 0) hint = ConnectHint(ftp, rc);
    return rc;
  };
  h.getFile = [manager, progress](const char* name, std::string& err, DownloadFailure& kind, long long& resumedFrom) {
    kind = DownloadFailure::kOther;
    resumedFrom = 0;
    if (!*manager) return -1;
    CTxt text;
    const int rc = (*manager)->GetFile(name, text, 0);
    progress->End(rc);
    err = static_cast<const char*>(text);
    kind = (*manager)->m_eFailure;
    resumedFrom = (*manager)->m_nResumedFrom;
    return rc;
  };
  h.close = [manager] {
    if (*manager) (*manager)->Close();
    manager->reset();
  };
  h.checkDigest = [](const char* file, std::string& actual, std::string& why) {
    return CheckFileDigest(file, ExpectedArchiveDigest().c_str(), why, &actual);
  };
  h.digestConfigured = [] { return IsSha256Hex(ExpectedArchiveDigest().c_str()); };
  h.unpack = [](const char* archive, const char* dest, std::string& err) {
    CRarUnpacker unpacker;
    unpacker.SetDestination(dest);
    CTxt text;
    const int rc = unpacker.Unpack(archive, text);
    err = static_cast<const char*>(text);
    return rc;
  };
  h.settingsFile = &lexorin::SettingsFile;
  h.log = [](const char* category, const char* text) { LogTrace(category, 1, "%s", text); };
  return h;
}

void ProvisionRuntime() { RunProvisioning(SystemProvisionHooks()); }

void ProvisionRuntime(ProvisionRun& run) { RunProvisioning(SystemProvisionHooks(), run); }

}  // namespace karvel
