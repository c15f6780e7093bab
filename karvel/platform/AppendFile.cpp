#include "karvel/platform/AppendFile.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <utility>

#include "karvel/platform/PositionedRead.h"

namespace karvel::platform {
namespace {

// What is gathered before it is written.
constexpr std::size_t kBlock = 1 << 20;

// errno, never 0.
int ErrnoOr(int fallback) { return errno ? errno : fallback; }

// The length of the file's whole lines: the position after its last line
// feed (0 when it has none), read backwards through `fd` from `size`. -1 on
// a read error.
std::int64_t WholeLinesEnd(int fd, std::int64_t size) {
  std::array<char, 4096> buf{};
  for (std::int64_t end = size; end > 0;) {
    const auto room = static_cast<std::int64_t>(buf.size());
    const std::int64_t from = end > room ? end - room : 0;
    const auto want = static_cast<std::size_t>(end - from);
    if (ReadAt(fd, buf.data(), want, from) != static_cast<long long>(want)) return -1;
    for (std::size_t i = want; i > 0; --i)
      if (buf[i - 1] == '\n') return from + static_cast<std::int64_t>(i);
    end = from;
  }
  return 0;
}

}  // namespace

AppendFile::AppendFile(const char* path, const AppendRules& rules) : m_path(path ? path : "") {
  const WriteTarget target = FindWriteTarget(path);
  m_kind = target.kind;
  if (m_kind == FileKind::kRegular && !target.writable) {
    Fail(-1, "open", EACCES);  // read-only, whatever the process's rights
    return;
  }
  m_nFd = m_kind == FileKind::kOther ? OpenInPlace(target.path, false, true) : OpenForAppend(path, false);
  if (m_nFd < 0) {
    Fail(-1, "open", ErrnoOr(EIO));
    return;
  }
  m_bLocked = LockFd(m_nFd, true) == 0;                       // where the system has no lock, appends go on without
  m_nStart = m_kind == FileKind::kOther ? 0 : FdSize(m_nFd);  // a device or FIFO starts empty
  if (m_nStart < 0) {
    Fail(-2, "read the size of", ErrnoOr(EIO));
    return;
  }
  if (rules.records && m_nStart > 0) {
    const int reader = OpenForRead(path);
    const std::int64_t whole = reader >= 0 ? WholeLinesEnd(reader, m_nStart) : -1;
    if (reader >= 0) CloseFd(reader);
    if (whole < 0) {
      Fail(-2, "read", ErrnoOr(EIO));
      return;
    }
    if (whole < m_nStart && TruncateFd(m_nFd, whole) != 0) {
      Fail(-2, "cut the torn last line of", ErrnoOr(EIO));
      return;
    }
    m_nStart = whole;
  }
  if (m_nStart == 0) m_buf = rules.header;
}

AppendFile::~AppendFile() {
  if (m_nFd < 0) return;
  const int err = errno;
  CutBack();
  if (m_bLocked) LockFd(m_nFd, false);
  CloseFd(m_nFd);
  errno = err;
}

bool AppendFile::Fail(int status, const char* step, int err) {
  if (m_failure.empty()) {
    m_nStatus = status;
    m_failure = std::string(step) + " " + m_path + ": " + std::strerror(err);
  }
  errno = err;
  return false;
}

void AppendFile::CutBack() {
  if (m_kind != FileKind::kOther && m_nStart >= 0 && FdSize(m_nFd) > m_nStart) TruncateFd(m_nFd, m_nStart);
}

bool AppendFile::Flush() {
  if (m_buf.empty()) return true;
  errno = 0;
  const bool whole = WriteFd(m_nFd, m_buf.data(), m_buf.size()) == static_cast<long long>(m_buf.size());
  m_buf.clear();
  return whole || Fail(-2, "write", ErrnoOr(EIO));
}

bool AppendFile::Add(std::string_view bytes) {
  if (!IsOpen()) return false;
  m_buf.append(bytes);
  return m_buf.size() < kBlock || Flush();
}

int AppendFile::Commit() {
  if (!IsOpen() || !Flush()) return m_nStatus;
  errno = 0;
  if (SyncFd(m_nFd) != 0) {
    Fail(-2, "sync", ErrnoOr(EIO));
    return m_nStatus;
  }
  m_nStart = -1;  // kept
  return 0;
}

int AppendFile::Append(const char* path, std::string_view bytes, const AppendRules& rules, std::string& failure) {
  AppendFile file(path, rules);
  if (file.Add(bytes) && file.Commit() == 0) return 0;
  failure = file.Failure();
  return file.Status();
}

}  // namespace karvel::platform
