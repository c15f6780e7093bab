// Provisioning with the system's calls: the download manager, the unpacker,
// the settings file and the log.
#include <cstdio>
#include <memory>

#include "karvel/archive/CRarUnpacker.h"
#include "launcher/FileDigest.h"
#include "launcher/LexorinPaths.h"
#include "launcher/ProvisionRuntime.h"
#include "karvel/net/CFTPMgr.h"
#include "karvel/platform/CurrentDir.h"
#include "karvel/base/FileHelpers.h"
#include "karvel/base/FileQuery.h"
#include "karvel/base/Log.h"
#include "karvel/base/Settings.h"
#include "karvel/text/CTxt.h"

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

// One console line that redraws itself while the archive arrives, and is
// ended when the transfer ends, however it ends.
struct ProgressLine {
  bool open = false;
  void Show(long long done, long long total) {
    if (total > 0)
      std::printf("\rDownloading %s: %3lld%% (%lld of %lld bytes)", lexorin::kArchiveName, done * 100 / total, done,
                  total);
    else
      std::printf("\rDownloading %s: %lld bytes", lexorin::kArchiveName, done);
    std::fflush(stdout);
    open = true;
  }
  void End() {
    if (open) std::printf("\n");
    std::fflush(stdout);
    open = false;
  }
};

}  // namespace

ProvisionHooks SystemProvisionHooks() {
  auto manager = std::make_shared<std::unique_ptr<CFTPMgr>>();
  auto progress = std::make_shared<ProgressLine>();
  ProvisionHooks h;
  h.getFileLength = &GetFileLength;
  h.makeDirs = &MakeDirs;
  h.setCurrentDir = &platform::SetCurrentDir;
  h.removeFile = &RemoveFile;
  h.connect = [manager, progress](std::string& err) {
    *manager = std::make_unique<CFTPMgr>();
    CFTPMgr& ftp = **manager;
    ftp.m_txtInitDir = lexorin::kServerFolder;
    ftp.m_nTrace = 0;
    ftp.m_fnProgress = [progress](long long done, long long total) { progress->Show(done, total); };
    CTxt text;
    const int rc = ftp.ConnectFromSettings(text);
    err = static_cast<const char*>(text);
    return rc;
  };
  h.getFile = [manager, progress](const char* name, std::string& err) {
    if (!*manager) return -1;
    CTxt text;
    const int rc = (*manager)->GetFile(name, text, 0);
    progress->End();
    err = static_cast<const char*>(text);
    return rc;
  };
  h.close = [manager] {
    if (*manager) (*manager)->Close();
    manager->reset();
  };
  h.checkDigest = [](const char* file, std::string& why) {
    return CheckFileDigest(file, ExpectedArchiveDigest().c_str(), why);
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
  h.log = [](const char* category, const char* text) { LogTrace(category, 1, "%s", text); };
  return h;
}

void ProvisionRuntime() { RunProvisioning(SystemProvisionHooks()); }

}  // namespace karvel
