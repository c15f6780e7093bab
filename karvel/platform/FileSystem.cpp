#include "karvel/platform/FileSystem.h"

#include <utility>

#include "karvel/core/Calendar.h"
#include "karvel/platform/Host.h"
#include "karvel/platform/detail/SeamHolder.h"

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

detail::SeamHolder<std::function<void(FileCall)>>& FileCallSeam() {
  static detail::SeamHolder<std::function<void(FileCall)>> seam;
  return seam;
}

}  // namespace

std::int64_t FileStatus::ModTimeMs() const { return calendar::FloorDiv(modTimeNs, 1000000); }

std::int64_t FileStatus::ModTimeSeconds() const { return calendar::FloorDiv(modTimeNs, 1000000000); }

void detail::NoteFileCall(FileCall call) {
  if (const auto seam = FileCallSeam().Get()) seam(call);
}

std::function<void(FileCall)> SetFileCallSeam(std::function<void(FileCall)> heard) {
  return FileCallSeam().Set(std::move(heard));
}

int SyncFd(int fd) {
  detail::NoteFileCall(FileCall::kFileSync);
  if (auto& seam = SyncSeam()) return seam(fd);
  return detail::RealSync(fd);
}

std::function<int(int fd)> SetSyncSeam(std::function<int(int fd)> sync) {
  return std::exchange(SyncSeam(), std::move(sync));
}

}  // namespace karvel::platform
