#include "launcher/ProvisionRuntime.h"

#include <cstdarg>

#include "karvel/compat/FormatCheck.h"
#include "karvel/platform/Path.h"
#include "karvel/text/CTxt.h"
#include "launcher/LexorinPaths.h"

namespace karvel {

namespace {

constexpr int kLeastArchiveSize = 139049189;  // a complete archive is larger
// The server's file, as the lines name it.
constexpr const char* kServerFile = "jre/jre.rar";

KARVEL_PRINTF(3, 4) void Log(const ProvisionHooks& h, const char* category, const char* format, ...) {
  va_list args;
  va_start(args, format);
  CTxt line;
  line.FormatV(format, args);
  va_end(args);
  h.log(category, line);
}

// Ends provisioning for the rest of the run, saying why and what to do.
void Stop(const ProvisionHooks& h, ProvisionRun& run, const std::string& why) {
  Log(h, "Init", "Provisioning stopped for this run: %s", why.c_str());
  run.policy.Stop();
}

std::string WithNative(const char* path) {
  const std::string native = platform::NativePath(path);
  return native == path ? std::string(path) : std::string(path) + " (" + native + ")";
}

// Why the run stops after a failed connection or download of `kind`, and
// what to change.
std::string StopReason(const ProvisionHooks& h, DownloadFailure kind, const std::string& err) {
  const std::string part = WithNative((std::string(lexorin::kRuntimeArchive) + ".part").c_str());
  switch (kind) {
    case DownloadFailure::kSetting:
      return std::string("a setting for the download of ") + kServerFile + " is missing in " + h.settingsFile() +
             "; set it as the line before says";
    case DownloadFailure::kLoginRefused:
      return std::string("the server refused the login for ") + kServerFile +
             ", and one more try would be refused again (and could lock the account); correct the account or "
             "its password as the line before says";
    case DownloadFailure::kFolderRefused:
      return std::string("the server refused the folder or the file ") + kServerFile +
             "; put jre.rar in the folder jre of the server, or correct FTPServer and FTPUser of section INTERNET in " +
             h.settingsFile();
    case DownloadFailure::kTransferCut:
    case DownloadFailure::kTransferStalled:
      return std::string("the transfer of ") + kServerFile + " was cut or stalled twice (" + err +
             "); what arrived stays in " + part +
             " and the next run goes on from it; check the server and the network, or FTPStallTimeout of "
             "section INTERNET in " +
             h.settingsFile();
    default:
      return std::string("the download of ") + kServerFile + " failed twice the same way (" + err +
             "); check the server and the runtime folder " + WithNative(lexorin::kRuntimeFolder);
  }
}

bool ArchiveComplete(const ProvisionHooks& h) { return h.getFileLength(lexorin::kRuntimeArchive) > kLeastArchiveSize; }

enum class Download { kComplete, kIncomplete, kEnd };

// A download that completed short of a complete archive: said on its own
// line; the same short size twice in a run stops the run.
void NoteShortDownload(const ProvisionHooks& h, ProvisionRun& run, int size) {
  Log(h, "Init", "%s on the server is %d bytes; a complete runtime archive has more than 139,049,189",
      lexorin::kArchiveName, size);
  if (run.policy.Note(DownloadFailure::kIncomplete, std::to_string(size)))
    Stop(h, run, "the server gave the same incomplete archive twice; put the complete one in its folder jre");
}

// Up to the policy's download tries, ending early once the archive is
// complete. `resumed` says whether the last download went on from a part.
Download DownloadArchive(const ProvisionHooks& h, ProvisionRun& run, bool& resumed) {
  resumed = false;
  for (int attempt = 1; attempt <= CDownloadPolicy::kTriesPerAttempt; ++attempt) {
    Log(h, "Init", "Initial Setup1(%d,%d)", attempt, h.getFileLength(lexorin::kRuntimeArchive));
    if (ArchiveComplete(h)) return Download::kComplete;
    std::string err, hint;
    DownloadFailure kind = DownloadFailure::kOther;
    if (h.connect(err, hint, kind) < 0) {
      Log(h, "Lexorin", "Init Failed1 (%s)", err.c_str());
      if (!hint.empty()) h.log("Lexorin", hint.c_str());
      h.close();
      if (run.policy.Note(kind, "connect")) Stop(h, run, StopReason(h, kind, err));
      return Download::kEnd;
    }
    if (h.setCurrentDir(lexorin::kRuntimeFolder) != 0) {
      h.close();
      Stop(h, run,
           "the runtime folder " + WithNative(lexorin::kRuntimeFolder) +
               " cannot be entered; check the rights on it and its parents");
      return Download::kEnd;
    }
    long long resumedFrom = 0;
    const int got = h.getFile(lexorin::kArchiveName, err, kind, resumedFrom);
    if (got <= 0) Log(h, "Lexorin", "Init Failed2 (%s)", err.c_str());
    h.close();
    h.setCurrentDir(lexorin::kAppFolder);
    resumed = got >= 0 && resumedFrom > 0;
    if (ArchiveComplete(h)) return Download::kComplete;
    if (got >= 0) {
      NoteShortDownload(h, run, h.getFileLength(lexorin::kRuntimeArchive));
    } else if (run.policy.Note(kind, kind == DownloadFailure::kOther ? err : std::string(kServerFile))) {
      Stop(h, run, StopReason(h, kind, err));
    }
    if (run.policy.Stopped()) return Download::kEnd;
  }
  return Download::kIncomplete;
}

// The digest check of a complete archive; a failing archive is deleted, and
// one failing with the digest of the last failure stops the run. An archive
// continued from a part is only deleted: the next try fetches it whole.
bool ArchiveChecks(const ProvisionHooks& h, ProvisionRun& run, bool resumed) {
  std::string actual, why;
  if (h.checkDigest(lexorin::kRuntimeArchive, actual, why) == 1) return true;
  Log(h, "Init", "Error3: %s", why.c_str());
  h.removeFile(lexorin::kRuntimeArchive, 1);
  if (resumed) {
    Log(h, "Init", "%s was continued from an earlier part: it is downloaded once more from the start",
        lexorin::kArchiveName);
  } else if (run.policy.Note(DownloadFailure::kWrongDigest, actual.empty() ? why : actual)) {
    Stop(h, run,
         "the server's archive has the same wrong digest again; put the right one on the server or correct "
         "RuntimeSha256 of section INTERNET in " +
             h.settingsFile());
  }
  return false;
}

}  // namespace

void RunProvisioning(const ProvisionHooks& h, ProvisionRun& run) {
  if (run.policy.Stopped()) return;
  if (h.digestConfigured() != 1) {
    Log(h, "Init",
        "Error1: no valid expected digest of the runtime archive: set RuntimeSha256 of section INTERNET in %s to "
        "the 64 hex digits of the SHA-256 of jre.rar",
        h.settingsFile().c_str());
    run.policy.Note(DownloadFailure::kSetting, "RuntimeSha256");
    return;
  }
  for (int attempt = 1; attempt <= CDownloadPolicy::kAttemptsPerCall; ++attempt) {
    if (h.getFileLength(lexorin::RuntimeProgram()) >= 0) return;
    h.makeDirs(lexorin::kRuntimeArchive, 1);
    bool resumed = false;
    const Download got = DownloadArchive(h, run, resumed);
    if (got == Download::kEnd) return;
    if (got != Download::kComplete) continue;
    if (!ArchiveChecks(h, run, resumed)) {
      if (run.policy.Stopped()) return;
      continue;
    }
    h.log("Init", "Initial Setup2");
    std::string err;
    if (h.unpack(lexorin::kRuntimeArchive, lexorin::kRuntimeFolder, err) < 0) Log(h, "Init", "Error2: %s", err.c_str());
    if (h.getFileLength(lexorin::RuntimeProgram()) >= 0) {
      h.log("Init", "Initial Setup3");
      return;
    }
    // The digest is right, so another download gives the same archive.
    run.policy.Note(DownloadFailure::kDamagedArchive, lexorin::kRuntimeArchive);
    Stop(h, run,
         WithNative(lexorin::kRuntimeArchive) + " matches its digest but cannot be unpacked into the runtime " +
             lexorin::RuntimeProgram() +
             "; it is not unpacked again in this run, the next run tries once more; if that fails too, put a sound "
             "archive and its digest on the server");
    return;
  }
}

void RunProvisioning(const ProvisionHooks& h) {
  ProvisionRun run;
  RunProvisioning(h, run);
}

}  // namespace karvel
