// First-run provisioning of the Java runtime below the application folder.
//
// ProvisionRuntime makes up to 5 attempts, each of up to 4 download tries of
// "jre.rar" from the folder "jre" of the configured FTP server into
// "C:/Lexorin/java/", until the archive is larger than 139,049,189 bytes;
// then checks its SHA-256 digest against the configured one (a mismatch
// deletes it, so the next attempt downloads it again), unpacks it into the
// runtime folder and ends once the runtime program is there. Progress and
// failures go to the log (echoed on the console).
//
// Configuration, section "INTERNET" of the settings file (each key is
// written back empty, or with its default, when missing):
//   "FTPServer"      server name or dotted address (no default)
//   "FTPPort"        server port, default 21
//   "FTPUser"        account name; empty = anonymous
//   "RuntimeSha256"  expected SHA-256 digest of jre.rar, 64 hex digits
// The password is never a setting: it comes from the environment variable
// KARVEL_FTP_PASSWORD or from the user's netrc file ($NETRC or ~/.netrc).
// Without a well-formed expected digest nothing is downloaded at all: an
// archive could never pass its check.
//
// Beyond the attempts and tries above, every failure has a budget for the
// whole run (a ProvisionRun kept across the calls of one launcher run; the
// budgets are CDownloadPolicy's, net/DownloadPolicy.h): a failure that one
// more try cannot mend stops provisioning for the rest of the run, with one
// line that names what failed, the file and what to change. So a refused
// login, a missing setting, a refused folder or a damaged archive (right
// digest, but it cannot be unpacked, or leaves no runtime program) stop at
// once; a transfer cut or stalled twice, the same incomplete size twice and
// the same wrong digest twice stop after the second; an unreachable server
// ends the call as before and the next call tries again. A damaged archive
// is kept: the next run unpacks it once more. The runtime folder that cannot
// be entered stops the run too (nothing is downloaded anywhere else).
//
// An interrupted download leaves its part, which the next download goes on
// from (CFTPMgr::GetFile). A continued archive that fails its digest is
// deleted like any other, but does not count as the server's wrong digest:
// the next try downloads it from the start.
#pragma once

#include <functional>
#include <string>

#include "karvel/net/DownloadPolicy.h"

namespace karvel {

// The calls provisioning makes outside itself. SystemProvisionHooks() fills
// them with the system's; tests fill them with fakes. Paths are library paths.
struct ProvisionHooks {
  std::function<int(const char* path)> getFileLength;  // -1 when missing
  std::function<int(const char* path, int parentsOnly)> makeDirs;
  std::function<int(const char* folder)> setCurrentDir;
  std::function<int(const char* path, int resetAttributes)> removeFile;
  // A fresh download manager with initial folder "jre" and tracing 0,
  // connected to the configured server: the result of its Connect. On a
  // failure `kind` gets its kind, and `hint` may get one line on what to
  // change (the setting that is missing, where the password is looked for).
  std::function<int(std::string& err, std::string& hint, DownloadFailure& kind)> connect;
  // GetFile(name, err, 0) on the connected manager: the size, or < 0 with
  // the failure's kind in `kind`; `resumedFrom` gets the bytes taken from an
  // earlier part (0 when the file came whole).
  std::function<int(const char* name, std::string& err, DownloadFailure& kind, long long& resumedFrom)> getFile;
  std::function<void()> close;  // drops the manager
  // 1 when the file's digest matches the configured one; else 0 with the
  // reason, and `actual` gets the file's digest.
  std::function<int(const char* file, std::string& actual, std::string& why)> checkDigest;
  // The configured expected digest is well-formed (1) or not (0).
  std::function<int()> digestConfigured;
  // A fresh unpacker: SetDestination(dest), then Unpack(archive, err).
  std::function<int(const char* archive, const char* dest, std::string& err)> unpack;
  // The settings file in use, as this system names it.
  std::function<std::string()> settingsFile;
  // One log line (level 1) under `category`.
  std::function<void(const char* category, const char* text)> log;
};

// The system's calls: CFTPMgr, CRarUnpacker, GetFileLength, MakeDirs,
// RemoveFile, LogTrace and the settings above.
ProvisionHooks SystemProvisionHooks();

// What the provisioning calls of one launcher run learnt from each other.
struct ProvisionRun {
  CDownloadPolicy policy;  // once stopped, no further call of this run does anything
};

// One provisioning call with `hooks` (see the file comment) in `run`.
void RunProvisioning(const ProvisionHooks& hooks, ProvisionRun& run);
// One provisioning call as the first of its run.
void RunProvisioning(const ProvisionHooks& hooks);

// Provisioning with the system's calls, as the launch loop calls it when the
// runtime program is missing. Takes nothing, returns nothing: the caller
// looks for the runtime program afterwards. Each call is a run of its own;
// the launch loop keeps one ProvisionRun over its passes instead.
void ProvisionRuntime();
// Provisioning with the system's calls within `run`.
void ProvisionRuntime(ProvisionRun& run);

}  // namespace karvel
