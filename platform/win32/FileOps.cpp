/*
 * Gives file status, path comparison and descriptor input and output on Windows. The two open
 * functions return a C runtime descriptor, or -1, which the write, read, sync and close functions
 * take and the caller has to close. Files are opened in binary mode, so line ends pass unchanged.
 */
#include "karvel/platform/FileOps.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cctype>

namespace karvel::platform {

namespace detail {
int RealSync(int fd) { return _commit(fd) == 0 ? 0 : -1; }
}  // namespace detail

FileStamp StatPath(const std::string& path) {
  FileStamp s;
  // The write time to the file system's 100-ns ticks: a rewrite within the
  // same second still shows.
  WIN32_FILE_ATTRIBUTE_DATA data{};
  // On failure the stamp goes back as constructed, without exists being set.
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return s;
  s.exists = true;
  s.isDir = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  s.size = s.isDir ? 0
                   : static_cast<std::int64_t>((static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) |
                                               data.nFileSizeLow);
  const std::uint64_t ticks =
      (static_cast<std::uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
  constexpr std::int64_t kEpochTicks = 116444736000000000LL;  // 1601 -> 1970
  // One tick is 100 ns: 116444736010000000 ticks lie 10000000 past 1970, which gives 1000000000
  // ns, or one second.
  s.mtimeNs = (static_cast<std::int64_t>(ticks) - kEpochTicks) * 100;
  return s;
}

bool SamePathText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // Letter case is ignored, but "/" and "\" still differ. toupper needs the unsigned cast, as a
  // negative char is outside its range.
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

int OpenForAppend(const std::string& path, bool truncate) {
  const int flags = _O_WRONLY | _O_CREAT | _O_APPEND | _O_BINARY | (truncate ? _O_TRUNC : 0);
  return _open(path.c_str(), flags, _S_IREAD | _S_IWRITE);
}

int CreateExclusive(const std::string& path) {
  // _O_EXCL makes the test for an existing file and the creation a single step.
  return _open(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
}

long long WriteFd(int fd, const void* data, std::size_t size) {
  const char* p = static_cast<const char*>(data);
  std::size_t done = 0;
  while (done < size) {
    // _write returns an int, so a piece is at most 1 GiB: 2.5 GiB goes out as 1, 1 and 0.5.
    const std::size_t chunk = size - done > 1u << 30 ? 1u << 30 : size - done;
    const int n = _write(fd, p + done, static_cast<unsigned>(chunk));
    // A short write is carried on by the loop; an error gives -1 even if earlier pieces were
    // written.
    if (n <= 0) return -1;
    done += static_cast<std::size_t>(n);
  }
  return static_cast<long long>(done);
}

long long ReadFd(int fd, void* data, std::size_t size) {
  // One read only, so the caller may get fewer bytes than asked for; 0 means end of file.
  const std::size_t chunk = size > 1u << 30 ? 1u << 30 : size;
  return _read(fd, data, static_cast<unsigned>(chunk));
}

int CloseFd(int fd) { return _close(fd) == 0 ? 0 : -1; }

}  // namespace karvel::platform
