/*
 * Works on native paths and raw descriptors: status, opening, reading, writing and syncing.
 * WriteFd goes on until everything is written or fails, while ReadFd returns what a single read
 * delivers, which may be less than asked.
 */
#include "karvel/platform/FileOps.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace karvel::platform {

namespace detail {
int RealSync(int fd) { return ::fsync(fd) == 0 ? 0 : -1; }
}  // namespace detail

FileStamp StatPath(const std::string& path) {
  FileStamp s;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return s;
  s.exists = true;
  s.isDir = S_ISDIR(st.st_mode);
  s.size = s.isDir ? 0 : static_cast<std::int64_t>(st.st_size);
  s.mtimeNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return s;
}

bool SamePathText(std::string_view a, std::string_view b) { return a == b; }

int OpenForAppend(const std::string& path, bool truncate) {
  // O_APPEND puts each write at the file's current end, even when another process has added to it
  // meanwhile.
  const int flags = O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | (truncate ? O_TRUNC : 0);
  return ::open(path.c_str(), flags, 0644);
}

int CreateExclusive(const std::string& path) {
  return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
}

long long WriteFd(int fd, const void* data, std::size_t size) {
  const char* p = static_cast<const char*>(data);
  std::size_t done = 0;
  while (done < size) {
    // A write may take only part: if 4 of 10 bytes go out, the next round offers the remaining 6
    // from p + 4.
    const ssize_t n = ::write(fd, p + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    // Zero counts as failure too, since retrying it could loop forever. Bytes written before the
    // failure stay in the file.
    if (n <= 0) return -1;
    done += static_cast<std::size_t>(n);
  }
  return static_cast<long long>(done);
}

long long ReadFd(int fd, void* data, std::size_t size) {
  for (;;) {
    const ssize_t n = ::read(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    return n;
  }
}

int CloseFd(int fd) { return ::close(fd) == 0 ? 0 : -1; }

}  // namespace karvel::platform
