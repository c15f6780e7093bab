#include "karvel/platform/AppendFile.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "karvel/platform/FileSystem.h"
#include "karvel/platform/PositionedRead.h"

namespace karvel::platform {
namespace {

// errno, never 0.
int ErrnoOr(int fallback) { return errno ? errno : fallback; }

// The length of the file's whole lines: the position after its last line
// feed (0 when it has none), read backwards through `fd` from `size`. -1 on
// a read error.
std::int64_t WholeLinesEnd(int fd, std::int64_t size) {
  std::array<char, 4096> buf{};
  for (std::int64_t end = size; end > 0;) {
    const std::int64_t from =
        end > static_cast<std::int64_t>(buf.size()) ? end - static_cast<std::int64_t>(buf.size()) : 0;
    const auto want = static_cast<std::size_t>(end - from);
    if (ReadAt(fd, buf.data(), want, from) != static_cast<long long>(want)) return -1;
    for (std::size_t i = want; i > 0; --i)
      if (buf[i - 1] == '\n') return from + static_cast<std::int64_t>(i);
    end = from;
  }
  return 0;
}

// An open, locked file for one append.
class AppendTarget {
 public:
  AppendTarget(const char* path, std::string& failure) : m_failure(failure) {
    const WriteTarget target = FindWriteTarget(path);
    m_kind = target.kind;
    if (m_kind == FileKind::kRegular && !target.writable) {
      Fail("open", path, EACCES);  // read-only, whatever the process's rights
      return;
    }
    m_nFd = m_kind == FileKind::kOther ? OpenInPlace(target.path, false, true) : OpenForAppend(path, false);
    if (m_nFd < 0) {
      Fail("open", path, ErrnoOr(EIO));
      return;
    }
    m_bLocked = LockFd(m_nFd, true) == 0;  // where the system has no lock, appends go on without
  }
  ~AppendTarget() {
    if (m_nFd < 0) return;
    const int err = errno;
    if (m_bLocked) LockFd(m_nFd, false);
    CloseFd(m_nFd);
    errno = err;
  }
  AppendTarget(const AppendTarget&) = delete;
  AppendTarget& operator=(const AppendTarget&) = delete;

  bool ok() const { return m_nFd >= 0; }
  bool Regular() const { return m_kind != FileKind::kOther; }
  int fd() const { return m_nFd; }

  // Records the failed step ("<step> <path>: <reason>") and sets errno; false.
  bool Fail(const char* step, const char* path, int err) {
    m_failure = std::string(step) + " " + (path ? path : "") + ": " + std::strerror(err);
    errno = err;
    return false;
  }

 private:
  std::string& m_failure;
  FileKind m_kind = FileKind::kMissing;
  int m_nFd = -1;
  bool m_bLocked = false;
};

}  // namespace

int AppendToFile(const char* path, std::string_view bytes, const AppendRules& rules, std::string& failure) {
  AppendTarget file(path, failure);
  if (!file.ok()) return -1;
  const auto failed = [&](const char* step, int err) {
    file.Fail(step, path, err);
    return -2;
  };
  std::int64_t size = file.Regular() ? FdSize(file.fd()) : 0;
  if (size < 0) return failed("read the size of", ErrnoOr(EIO));
  if (rules.records && size > 0) {
    const int reader = OpenForRead(path);
    const std::int64_t whole = reader >= 0 ? WholeLinesEnd(reader, size) : -1;
    if (reader >= 0) CloseFd(reader);
    if (whole < 0) return failed("read", ErrnoOr(EIO));
    if (whole < size && TruncateFd(file.fd(), whole) != 0) return failed("cut the torn last line of", ErrnoOr(EIO));
    size = whole;
  }
  std::string joined;
  std::string_view out = bytes;
  if (size == 0 && !rules.header.empty()) {
    joined.reserve(rules.header.size() + bytes.size());
    joined.append(rules.header).append(bytes);
    out = joined;
  }
  errno = 0;
  if (WriteFd(file.fd(), out.data(), out.size()) != static_cast<long long>(out.size())) {
    const int err = ErrnoOr(EIO);
    if (file.Regular()) TruncateFd(file.fd(), size);
    return failed("write", err);
  }
  errno = 0;
  if (SyncFd(file.fd()) != 0) return failed("sync", ErrnoOr(EIO));
  return 0;
}

}  // namespace karvel::platform
