/*
 * Reads a block at a given offset with pread, which leaves the descriptor's own position alone,
 * and repeats short reads until the block is full.
 */
#include "karvel/platform/PositionedRead.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace karvel::platform {

long long ReadAt(int fd, void* data, std::size_t size, std::int64_t pos) {
  if (pos < 0) {
    errno = EINVAL;
    return -1;
  }
  char* p = static_cast<char*>(data);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::pread(fd, p + done, size - done, static_cast<off_t>(pos + static_cast<std::int64_t>(done)));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    // End of file gives a count below `size`, not an error.
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return static_cast<long long>(done);
}

}  // namespace karvel::platform
