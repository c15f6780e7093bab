#include "launcher/ProvisionRuntime.h"

#include <cstdarg>

#include "karvel/compat/FormatCheck.h"
#include "karvel/platform/Path.h"
#include "karvel/text/CTxt.h"
#include "launcher/LexorinPaths.h"

namespace karvel {

namespace {

constexpr int kMaxAttempts = 5;
constexpr int kMaxDownloadTries = 4;
constexpr int kLeastArchiveSize = 139049189;  // a complete archive is larger

KARVEL_PRINTF(3, 4) void Log(const ProvisionHooks& h, const char* category, const char* format, ...) {
  va_list args;
  va_start(args, format);
  CTxt line;
  line.FormatV(format, args);
  va_end(args);
  h.log(category, line);
}

// Ends provisioning for the rest of the run, saying why and what to do.
void Stop(const ProvisionHooks& h, ProvisionRun& run, const char* why) {
  Log(h, "Init", "Provisioning stopped for this run: %s", why);
  run.bStopped = true;
}

// The comparison is strict: a file of exactly 139049189 bytes is still incomplete, and so is a
// missing one, whose length is -1.
bool ArchiveComplete(const ProvisionHooks& h) { return h.getFileLength(lexorin::kRuntimeArchive) > kLeastArchiveSize; }

enum class Download { kComplete, kIncomplete, kEnd };

// A download that completed short of a complete archive: said on its own
// line; the same short size twice in a run stops the run.
void NoteShortDownload(const ProvisionHooks& h, ProvisionRun& run, int size) {
  Log(h, "Init", "%s on the server is %d bytes; a complete runtime archive has more than 139,049,189",
      lexorin::kArchiveName, size);
  if (size == run.nLastShortSize)
    Stop(h, run, "the server gave the same incomplete archive twice; put the complete one in its folder jre");
  run.nLastShortSize = size;
}

// Up to four download tries, ending early once the archive is complete.
Download DownloadArchive(const ProvisionHooks& h, ProvisionRun& run) {
  for (int attempt = 1; attempt <= kMaxDownloadTries; ++attempt) {
    Log(h, "Init", "Initial Setup1(%d,%d)", attempt, h.getFileLength(lexorin::kRuntimeArchive));
    if (ArchiveComplete(h)) return Download::kComplete;
    std::string err, hint;
    if (h.connect(err, hint) < 0) {
      Log(h, "Lexorin", "Init Failed1 (%s)", err.c_str());
      if (!hint.empty()) h.log("Lexorin", hint.c_str());
      h.close();
      return Download::kEnd;
    }
    if (h.setCurrentDir(lexorin::kRuntimeFolder) != 0) {
      h.close();
      const std::string why = std::string("the runtime folder ") + lexorin::kRuntimeFolder + " (" +
                              platform::NativePath(lexorin::kRuntimeFolder) +
                              ") cannot be entered; check the rights on it and its parents";
      Stop(h, run, why.c_str());
      return Download::kEnd;
    }
    const int got = h.getFile(lexorin::kArchiveName, err);
    if (got <= 0) Log(h, "Lexorin", "Init Failed2 (%s)", err.c_str());
    h.close();
    h.setCurrentDir(lexorin::kAppFolder);
    if (ArchiveComplete(h)) return Download::kComplete;
    if (got >= 0) {
      NoteShortDownload(h, run, h.getFileLength(lexorin::kRuntimeArchive));
      if (run.bStopped) return Download::kEnd;
    }
  }
  return Download::kIncomplete;
}

// The digest check of a complete archive; a failing archive is deleted, and
// one failing with the digest of the last failure stops the run.
bool ArchiveChecks(const ProvisionHooks& h, ProvisionRun& run) {
  std::string actual, why;
  if (h.checkDigest(lexorin::kRuntimeArchive, actual, why) == 1) return true;
  Log(h, "Init", "Error3: %s", why.c_str());
  h.removeFile(lexorin::kRuntimeArchive, 1);
  if (!actual.empty() && actual == run.txtLastBadDigest)
    Stop(h, run,
         "the server's archive has the same wrong digest again; put the right one on the server or "
         "correct INTERNET/RuntimeSha256");
  run.txtLastBadDigest = actual;
  return false;
}

}  // namespace

void RunProvisioning(const ProvisionHooks& h, ProvisionRun& run) {
  if (run.bStopped) return;
  if (h.digestConfigured() != 1) {
    Log(h, "Init", "Error1: %s", "no valid expected digest of the runtime archive (INTERNET/RuntimeSha256)");
    return;
  }
  for (int attempt = 1; attempt <= kMaxAttempts; ++attempt) {
    if (h.getFileLength(lexorin::RuntimeProgram()) >= 0) return;
    h.makeDirs(lexorin::kRuntimeArchive, 1);
    const Download got = DownloadArchive(h, run);
    if (got == Download::kEnd) return;
    if (got != Download::kComplete) continue;
    if (!ArchiveChecks(h, run)) {
      if (run.bStopped) return;
      continue;
    }
    h.log("Init", "Initial Setup2");
    std::string err;
    if (h.unpack(lexorin::kRuntimeArchive, lexorin::kRuntimeFolder, err) < 0) Log(h, "Init", "Error2: %s", err.c_str());
    if (h.getFileLength(lexorin::RuntimeProgram()) >= 0) {
      h.log("Init", "Initial Setup3");
      return;
    }
  }
}

void RunProvisioning(const ProvisionHooks& h) {
  ProvisionRun run;
  RunProvisioning(h, run);
}

}  // namespace karvel
