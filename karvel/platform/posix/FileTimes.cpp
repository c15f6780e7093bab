#include "karvel/platform/FileTimes.h"

#include <sys/stat.h>

#include <string>

#include "karvel/platform/Path.h"

namespace karvel::platform {
namespace {
FileTime FromTimespec(const struct timespec& ts) {
  const std::int64_t ticks = static_cast<std::int64_t>(ts.tv_sec) * 10000000 + ts.tv_nsec / 100 + 116444736000000000LL;
  const auto u = static_cast<std::uint64_t>(ticks);
  return FileTime{static_cast<std::uint32_t>(u & 0xFFFFFFFFu), static_cast<std::uint32_t>(u >> 32)};
}
}  // namespace

int GetFileTimes(const char* path, FileTimeSet& out) {
  if (!path) return -1;
  const std::string native = NativePath(path);
  struct stat st {};
  if (stat(native.c_str(), &st) != 0) return -1;
  out.creation = FromTimespec(st.st_ctim);
  out.lastAccess = FromTimespec(st.st_atim);
  out.lastWrite = FromTimespec(st.st_mtim);
  return 0;
}

}  // namespace karvel::platform
