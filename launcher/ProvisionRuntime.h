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
#pragma once

#include <functional>
#include <string>

namespace karvel {

// The calls provisioning makes outside itself. SystemProvisionHooks() fills
// them with the system's; tests fill them with fakes. Paths are library paths.
struct ProvisionHooks {
  std::function<int(const char* path)> getFileLength;               // -1 when missing
  std::function<int(const char* path, int parentsOnly)> makeDirs;
  std::function<int(const char* folder)> setCurrentDir;
  std::function<int(const char* path, int resetAttributes)> removeFile;
  // A fresh download manager with initial folder "jre" and tracing 0,
  // connected to the configured server: the result of its Connect.
  std::function<int(std::string& err)> connect;
  // GetFile(name, err, 0) on the connected manager: the size, or < 0.
  std::function<int(const char* name, std::string& err)> getFile;
  std::function<void()> close;                                      // drops the manager
  // 1 when the file's digest matches the configured one; else 0 with the reason.
  std::function<int(const char* file, std::string& why)> checkDigest;
  // The configured expected digest is well-formed (1) or not (0).
  std::function<int()> digestConfigured;
  // A fresh unpacker: SetDestination(dest), then Unpack(archive, err).
  std::function<int(const char* archive, const char* dest, std::string& err)> unpack;
  // One log line (level 1) under `category`.
  std::function<void(const char* category, const char* text)> log;
};

// The system's calls: CFTPMgr, CRarUnpacker, GetFileLength, MakeDirs,
// RemoveFile, LogTrace and the settings above.
ProvisionHooks SystemProvisionHooks();

// One provisioning call with `hooks` (see the file comment).
void RunProvisioning(const ProvisionHooks& hooks);

// Provisioning with the system's calls, as the launch loop calls it when the
// runtime program is missing. Takes nothing, returns nothing: the caller
// looks for the runtime program afterwards.
void ProvisionRuntime();

}  // namespace karvel
