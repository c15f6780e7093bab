/*
 * Implements file operations on system-form paths with std::filesystem, and builds atomic
 * replacement from them and the descriptor calls. Commits pass through one replaceable function,
 * so a test can make a replacement fail midway.
 */
#include "karvel/platform/FileOps.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "karvel/platform/Host.h"

// The system's side of this file.
#if defined(_WIN32)
#include "win32/FileOps.inc"
#else
#include "posix/FileOps.inc"
#endif

namespace karvel::platform {

namespace fs = std::filesystem;

namespace {
std::function<int(int)>& SyncSeam() {
  static std::function<int(int)> seam;
  return seam;
}
}  // namespace

bool PathExists(const std::string& path) { return StatPath(path).exists; }

int MakeDir(const std::string& path) {
  if (path.empty()) return -1;
  std::error_code ec;
  fs::create_directory(path, ec);
  // The folder's presence decides the result, not the creation error, so an existing folder
  // succeeds and a file of that name fails.
  return fs::is_directory(path, ec) ? 0 : -1;
}

int RenameOver(const std::string& from, const std::string& to) {
  std::error_code ec;
  fs::rename(from, to, ec);
  // Any error yields a nonzero result, even one whose own value is 0.
  return ec ? (ec.value() ? ec.value() : -1) : 0;
}

int Unlink(const std::string& path) {
  std::error_code ec;
  if (fs::is_directory(path, ec)) return -1;
  fs::remove(path, ec);
  return PathExists(path) ? -1 : 0;
}

int SyncFd(int fd) {
  if (auto& seam = SyncSeam()) return seam(fd);
  return detail::RealSync(fd);
}

std::function<int(int fd)> SetSyncSeam(std::function<int(int fd)> sync) {
  return std::exchange(SyncSeam(), std::move(sync));
}

int WriteFileAtomic(const std::string& path, std::string_view bytes) {
  const std::string tmp = path + ".tmp" + std::to_string(ProcessId());
  // A leftover temporary file of the same name would make the exclusive creation fail.
  Unlink(tmp);
  const int fd = CreateExclusive(tmp);
  if (fd < 0) return -1;
  bool ok = WriteFd(fd, bytes.data(), bytes.size()) == static_cast<long long>(bytes.size());
  // The call stands before && so that the commit, and the close after it, run even when the write
  // fell short.
  ok = SyncFd(fd) == 0 && ok;
  ok = CloseFd(fd) == 0 && ok;
  if (ok && RenameOver(tmp, path) == 0) return 0;
  Unlink(tmp);
  return -1;
}

}  // namespace karvel::platform
