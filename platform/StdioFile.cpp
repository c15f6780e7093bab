#include "karvel/platform/StdioFile.h"

#include <cerrno>

#include "karvel/platform/Path.h"

namespace karvel::platform {
namespace {
long long g_writeLimit = -1;  // bytes that may still be written; -1: no limit
}

std::FILE* OpenFile(const char* path, const char* mode) {
  if (!path) {
    errno = ENOENT;
    return nullptr;
  }
  return std::fopen(NativePath(path).c_str(), mode);
}

std::size_t WriteBytes(std::FILE* f, const void* data, std::size_t n) {
  if (!f) return 0;
  std::size_t allowed = n;
  if (g_writeLimit >= 0 && static_cast<unsigned long long>(g_writeLimit) < n)
    allowed = static_cast<std::size_t>(g_writeLimit);
  const std::size_t done = allowed ? std::fwrite(data, 1, allowed, f) : 0;
  if (g_writeLimit >= 0) g_writeLimit -= static_cast<long long>(done);
  if (done < n && allowed < n) errno = ENOSPC;
  return done;
}

int CloseFile(std::FILE* f) { return f && std::fclose(f) == 0 ? 0 : -1; }

void SetWriteLimitSeam(long long bytes) { g_writeLimit = bytes < 0 ? -1 : bytes; }

}  // namespace karvel::platform
