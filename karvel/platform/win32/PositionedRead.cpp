#include "karvel/platform/PositionedRead.h"

#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <cstdio>

namespace karvel::platform {

long long ReadAt(int fd, void* data, std::size_t size, std::int64_t pos) {
  if (pos < 0) {
    errno = EINVAL;
    return -1;
  }
  if (_lseeki64(fd, pos, SEEK_SET) != pos) return -1;
  char* p = static_cast<char*>(data);
  std::size_t done = 0;
  while (done < size) {
    const std::size_t chunk = size - done > (1u << 30) ? (1u << 30) : size - done;
    const int n = _read(fd, p + done, static_cast<unsigned>(chunk));
    if (n < 0) return -1;
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return static_cast<long long>(done);
}

}  // namespace karvel::platform
