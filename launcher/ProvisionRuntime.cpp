/*
 * Fetches, checks and unpacks the runtime archive, with file, network and log work done through
 * the caller's hooks. Each attempt looks for the runtime program, lets DownloadArchive get the
 * archive, and unpacks it after its digest has matched. Attempts pass nothing on in memory: what
 * they share is the files on disk.
 */
#include "launcher/ProvisionRuntime.h"

#include <cstdarg>

#include "launcher/LexorinPaths.h"
#include "karvel/text/CTxt.h"

namespace karvel {

namespace {

constexpr int kMaxAttempts = 5;
constexpr int kMaxDownloadTries = 4;
constexpr int kLeastArchiveSize = 139049189;  // a complete archive is larger

[[gnu::format(printf, 3, 4)]] void Log(const ProvisionHooks& h, const char* category, const char* format, ...) {
  va_list args;
  va_start(args, format);
  CTxt line;
  line.FormatV(format, args);
  va_end(args);
  h.log(category, line);
}

// The comparison is strict: a file of exactly 139049189 bytes is still incomplete, and so is a
// missing one, whose length is -1.
bool ArchiveComplete(const ProvisionHooks& h) { return h.getFileLength(lexorin::kRuntimeArchive) > kLeastArchiveSize; }

enum class Download { kComplete, kIncomplete, kNoConnection };

// Up to four download tries, ending early once the archive is complete.
Download DownloadArchive(const ProvisionHooks& h) {
  for (int attempt = 1; attempt <= kMaxDownloadTries; ++attempt) {
    Log(h, "Init", "Initial Setup1(%d,%d)", attempt, h.getFileLength(lexorin::kRuntimeArchive));
    // Tested before connecting, so an archive left by an earlier attempt costs no connection.
    if (ArchiveComplete(h)) return Download::kComplete;
    std::string err;
    if (h.connect(err) < 0) {
      Log(h, "Lexorin", "Init Failed1 (%s)", err.c_str());
      h.close();
      return Download::kNoConnection;
    }
    // getFile gets a bare file name, so the current folder decides where the archive lands.
    h.setCurrentDir(lexorin::kRuntimeFolder);
    if (h.getFile(lexorin::kArchiveName, err) <= 0) Log(h, "Lexorin", "Init Failed2 (%s)", err.c_str());
    h.close();
    h.setCurrentDir(lexorin::kAppFolder);
    if (ArchiveComplete(h)) return Download::kComplete;
  }
  return Download::kIncomplete;
}

}  // namespace

void RunProvisioning(const ProvisionHooks& h) {
  if (h.digestConfigured() != 1) {
    Log(h, "Init", "Error1: %s", "no valid expected digest of the runtime archive (INTERNET/RuntimeSha256)");
    return;
  }
  for (int attempt = 1; attempt <= kMaxAttempts; ++attempt) {
    if (h.getFileLength(lexorin::RuntimeProgram()) >= 0) return;
    h.makeDirs(lexorin::kRuntimeArchive, 1);
    const Download got = DownloadArchive(h);
    if (got == Download::kNoConnection) return;
    if (got != Download::kComplete) continue;

    std::string why;
    if (h.checkDigest(lexorin::kRuntimeArchive, why) != 1) {
      Log(h, "Init", "Error3: %s", why.c_str());
      // Left in place, the archive would pass the size test of the next attempt and fail its
      // digest again.
      h.removeFile(lexorin::kRuntimeArchive, 1);
      continue;
    }
    h.log("Init", "Initial Setup2");
    std::string err;
    if (h.unpack(lexorin::kRuntimeArchive, lexorin::kRuntimeFolder, err) < 0) Log(h, "Init", "Error2: %s", err.c_str());
    // The program's presence decides, whatever unpack returned.
    if (h.getFileLength(lexorin::RuntimeProgram()) >= 0) {
      h.log("Init", "Initial Setup3");
      return;
    }
  }
}

}  // namespace karvel
