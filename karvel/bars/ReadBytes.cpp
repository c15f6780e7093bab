/*
 * Reads a whole file into a string, taking the reported size as a first guess and reading on until
 * a read gives nothing.
 */
#include "karvel/bars/detail/ReadBytes.h"

#include <algorithm>
#include <cstdint>

#include "karvel/platform/FileSystem.h"

namespace karvel::detail {

int ReadBytes(const char* path, std::string& bytes) {
  bytes.clear();
  const int fd = platform::OpenForRead(path);
  if (fd < 0) return -1;
  bytes.resize(static_cast<std::size_t>(std::max<std::int64_t>(platform::GetFileStatus(path).size, 0)));
  std::size_t have = 0;
  long long n = 0;
  do {
    // Keeps the request above zero bytes: a full 100-byte buffer grows to 65536, so the next read
    // can tell the end.
    if (have == bytes.size()) bytes.resize(std::max<std::size_t>(bytes.size() * 2, 65536));
    n = platform::ReadFd(fd, bytes.data() + have, bytes.size() - have);
    if (n > 0) have += static_cast<std::size_t>(n);
  } while (n > 0);
  platform::CloseFd(fd);
  bytes.resize(n < 0 ? 0 : have);
  return n < 0 ? -2 : 0;
}

}  // namespace karvel::detail
