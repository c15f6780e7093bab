#include "karvel/platform/FileSystem.h"

#include <string>
#include <utility>

#include "karvel/core/Calendar.h"
#include "karvel/platform/Host.h"

// The system's side of this file.
#if defined(_WIN32)
#include "win32/FileSystem.inc"
#else
#include "posix/FileSystem.inc"
#endif

namespace karvel::platform {

namespace {

std::function<int(int)>& SyncSeam() {
  static std::function<int(int)> seam;
  return seam;
}

}  // namespace

std::int64_t FileStatus::ModTimeMs() const { return calendar::FloorDiv(modTimeNs, 1000000); }

std::int64_t FileStatus::ModTimeSeconds() const { return calendar::FloorDiv(modTimeNs, 1000000000); }

int SyncFd(int fd) {
  if (auto& seam = SyncSeam()) return seam(fd);
  return detail::RealSync(fd);
}

std::function<int(int fd)> SetSyncSeam(std::function<int(int fd)> sync) {
  return std::exchange(SyncSeam(), std::move(sync));
}

int WriteFileAtomic(const char* path, std::string_view bytes) {
  if (!path) return -1;
  const std::string tmp = std::string(path) + ".tmp" + std::to_string(ProcessId());
  RemoveFileIfPresent(tmp.c_str());
  const int fd = OpenNewForWrite(tmp.c_str());
  if (fd < 0) return -1;
  bool ok = WriteFd(fd, bytes.data(), bytes.size()) == static_cast<long long>(bytes.size());
  ok = SyncFd(fd) == 0 && ok;
  ok = CloseFd(fd) == 0 && ok;
  if (ok && RenameOver(tmp.c_str(), path) == 0) return 0;
  RemoveFileIfPresent(tmp.c_str());
  return -1;
}

}  // namespace karvel::platform
