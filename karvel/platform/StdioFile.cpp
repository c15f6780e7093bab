/*
 * Opens, writes, commits and closes stdio streams, with two test seams on the write path. A write
 * first counts against the fault seam, then is noted through NoteFileCall, then asks the byte
 * limit how much may pass to fwrite.
 */
#include "karvel/platform/StdioFile.h"

#include <atomic>
#include <cerrno>
#include <utility>

#include "karvel/platform/FileSystem.h"
#include "karvel/platform/Path.h"

namespace karvel::platform {
namespace {
long long g_writeLimit = -1;        // bytes that may still be written; -1: no limit
std::atomic<long> g_writeFault{0};  // writes until the failing one; 0: none
}  // namespace

bool detail::WriteFaultFires() {
  long left = g_writeFault.load();
  // A failed exchange reloads `left`, so racing writers each take their own count; the one that
  // takes the count from 1 to 0 fails.
  while (left > 0 && !g_writeFault.compare_exchange_weak(left, left - 1)) {
  }
  return left == 1;
}

std::size_t detail::TakeWriteAllowance(std::size_t n) {
  if (g_writeLimit < 0) return n;
  const std::size_t allowed =
      static_cast<unsigned long long>(g_writeLimit) < n ? static_cast<std::size_t>(g_writeLimit) : n;
  g_writeLimit -= static_cast<long long>(allowed);
  return allowed;
}

long SetWriteFaultSeam(long nth) { return g_writeFault.exchange(nth < 0 ? 0 : nth); }

std::FILE* OpenFile(const char* path, const char* mode) {
  if (!path) {
    errno = ENOENT;
    return nullptr;
  }
  return std::fopen(NativePath(path).c_str(), mode);
}

std::size_t WriteBytes(std::FILE* f, const void* data, std::size_t n) {
  if (!f) return 0;
  if (n && detail::WriteFaultFires()) {
    errno = ENOSPC;
    return 0;
  }
  detail::NoteFileCall(FileCall::kWrite);
  const std::size_t allowed = detail::TakeWriteAllowance(n);
  const std::size_t done = allowed ? std::fwrite(data, 1, allowed, f) : 0;
  // A short fwrite that the limit did not cut keeps the errno it set itself.
  if (done < n && allowed < n) errno = ENOSPC;
  return done;
}

int CommitFile(std::FILE* f) {
  // Flushed first, since a sync reaches only bytes that have left the stdio buffer.
  if (!f || std::fflush(f) != 0) return -1;
  return SyncFd(detail::StreamFd(f));
}

int CloseFile(std::FILE* f) { return f && std::fclose(f) == 0 ? 0 : -1; }

long long SetWriteLimitSeam(long long bytes) { return std::exchange(g_writeLimit, bytes < 0 ? -1 : bytes); }

}  // namespace karvel::platform
