#include "karvel/ramfile/CRamFile.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <new>
#include <string>

#include "karvel/base/FileQuery.h"
#include "karvel/base/Log.h"
#include "karvel/platform/FileSystem.h"
#include "karvel/platform/PositionedRead.h"
#include "karvel/platform/StdioFile.h"

namespace karvel {

namespace {

constexpr int kDefaultSize = 20000000;
constexpr int kMinWriteSize = 1000000;
constexpr int kFormatSize = 100001;
constexpr int kAppendSlack = 16;
constexpr int kLoadSize = 1 << 20;

const char* ErrorText() { return std::strerror(errno); }

// A descriptor opened for reading, closed at the end of the scope.
class ReadFd {
 public:
  explicit ReadFd(const char* path) : m_nFd(platform::OpenForRead(path)) {}
  ~ReadFd() {
    if (m_nFd >= 0) platform::CloseFd(m_nFd);
  }
  ReadFd(const ReadFd&) = delete;
  ReadFd& operator=(const ReadFd&) = delete;
  bool IsOpen() const { return m_nFd >= 0; }
  long long ReadAt(void* dst, std::size_t count, std::int64_t pos) const {
    return platform::ReadAt(m_nFd, dst, count, pos);
  }

 private:
  int m_nFd;
};

// The file opened for appending, unbuffered: the blocks are large, and what
// was handed over is in the file at once. A device or FIFO is written in
// place (a FIFO without a reader refused, not waited for).
std::FILE* OpenAppend(const char* path) {
  const platform::WriteTarget target = platform::FindWriteTarget(path);
  std::FILE* f = target.kind == platform::FileKind::kOther
                     ? platform::OpenStream(platform::OpenInPlace(target.path, false, true), "ab")
                     : platform::OpenFile(path, "ab");
  if (f) std::setvbuf(f, nullptr, _IONBF, 0);
  return f;
}

// A file written afresh, in place, as its blocks follow one another: a
// regular file (where a symbolic link leads, so the link stays) is emptied,
// keeping its mode and its other names, and a read-only one removed; a
// device or FIFO stays as it is.
void StartAfresh(const char* path) {
  const platform::WriteTarget target = platform::FindWriteTarget(path);
  if (target.kind != platform::FileKind::kRegular) return;
  const int fd = target.writable ? platform::OpenInPlace(target.path, true, false) : -1;
  if (fd >= 0)
    platform::CloseFd(fd);
  else
    RemoveFile(target.path.c_str(), 1);
}

std::unique_ptr<unsigned char[]> Allocate(std::size_t bytes) {
  std::unique_ptr<unsigned char[]> p(new (std::nothrow) unsigned char[bytes]);
  if (p) std::memset(p.get(), 0, bytes);
  return p;
}

}  // namespace

CRamFile::CRamFile() = default;

CRamFile::~CRamFile() { Close('R'); }

void CRamFile::ForgetLoaded() {
  m_nLen = 0;
  m_nWinStart = 0;
  m_nWinEnd = -1;
}

void CRamFile::ForgetWindow() {
  ForgetLoaded();
  m_nSizeAll = 0;
}

int CRamFile::SeekError(std::int64_t pos) const {
  LogTrace("QVTR", 1, "CRamFile::Read: seek error %s (%lld, %s)", static_cast<const char*>(m_txtFile),
           static_cast<long long>(pos), ErrorText());
  return -4;
}

bool CRamFile::MakeRam(int size) {
  m_pRam.reset();
  m_nRamSize = 0;
  m_pRam = Allocate(static_cast<std::size_t>(size) + 1);
  if (!m_pRam) return false;
  m_nRamSize = size;
  return true;
}

int CRamFile::ReadRF(const char* path, CTxt& err, int maxSize) {
  if (Writing()) {
    if (Flush(1) != 0) {
      err.Format("Cannot write %s before reading %s: the output stays buffered; free the disk and call Flush",
                 static_cast<const char*>(m_txtFile), path ? path : "");
      return -1;
    }
    if (m_pFile) platform::CloseFile(m_pFile);
    m_pFile = nullptr;
    m_nWriteSize = 0;
  }
  ForgetWindow();
  m_nCurrOffset = 0;
  if (maxSize <= 0) maxSize = kDefaultSize;
  if (path && platform::GetFileStatus(path).isFolder) {
    err.Format("Cannot read %s: it is a folder", path);
    return -1;
  }
  const std::int64_t size = GetFileSizeByHandle(path);
  if (size <= 0) {
    err.Format("File empty or missing %s (Size=%lld)", path ? path : "", static_cast<long long>(size));
    return -1;
  }
  const int amount = size < maxSize ? static_cast<int>(size) : maxSize;
  const ReadFd fd(path);
  if (!fd.IsOpen()) {
    err.Format("Cannot open %s (%s)", path, ErrorText());
    return -1;
  }
  m_txtFile = path;
  if (!MakeRam(amount)) {
    err.Format("OpenRF: Out of memory (%s)", path);
    return -2;
  }
  const long long n = fd.ReadAt(m_pRam.get(), static_cast<std::size_t>(amount), 0);
  if (n < 0) {
    err.Format("Cannot read %s (%s)", path, ErrorText());
    return -1;
  }
  m_nSizeAll = size;
  m_nLen = static_cast<int>(n);
  m_nWinStart = 0;
  m_nWinEnd = n - 1;
  return m_nRamSize;
}

int CRamFile::Read(void* dst, int count, std::int64_t pos) {
  const std::lock_guard<std::mutex> hold(m_cs);
  if (!Reading()) return -1;
  if (count < 0 || !dst) return -2;
  if (pos < 0 || pos > INT64_MAX - count) {
    errno = EINVAL;
    return SeekError(pos);
  }
  if (count == 0) return 0;
  if (pos < m_nWinStart || pos + count - 1 > m_nWinEnd) {
    const ReadFd fd(m_txtFile);
    if (!fd.IsOpen()) {
      LogTrace("QVTR", 1, "CRamFile::Read: Cannot re-open %s (%s)", static_cast<const char*>(m_txtFile), ErrorText());
      return -3;
    }
    if (count > m_nRamSize) {  // larger than the buffer: straight into `dst`, the window stays
      const long long n = fd.ReadAt(dst, static_cast<std::size_t>(count), pos);
      if (n < 0) return SeekError(pos);
      std::memset(static_cast<unsigned char*>(dst) + n, 0, static_cast<std::size_t>(count - n));
      m_nCurrOffset += count;
      return count;
    }
    // A new window at `pos`, loaded in a piece of kLoadSize (or `count`) at
    // the buffer's start: the bytes just loaded are still in the cache when
    // they are copied out, and the same memory serves every load.
    const int want = std::min(m_nRamSize, std::max(count, kLoadSize));
    const long long n = fd.ReadAt(m_pRam.get(), static_cast<std::size_t>(want), pos);
    if (n < 0) {
      ForgetLoaded();  // the buffer may be overwritten in part
      return SeekError(pos);
    }
    m_nLen = static_cast<int>(n);
    m_nWinStart = pos;
    m_nWinEnd = pos + n - 1;
    // Past the end of the file: zeros.
    const std::int64_t have = std::clamp<std::int64_t>(m_nWinEnd - pos + 1, 0, count);
    std::memcpy(dst, m_pRam.get() + (pos - m_nWinStart), static_cast<std::size_t>(have));
    std::memset(static_cast<unsigned char*>(dst) + have, 0, static_cast<std::size_t>(count - have));
  } else {
    std::memcpy(dst, m_pRam.get() + (pos - m_nWinStart), static_cast<std::size_t>(count));
  }
  m_nCurrOffset += count;
  return count;
}

int CRamFile::OpenRF(const char* path, CTxt& err, int size, int append) {
  if (Writing() && Flush(1) != 0) {
    err.Format("Cannot write %s before opening %s: the output stays buffered; free the disk and call Flush",
               static_cast<const char*>(m_txtFile), path ? path : "");
    return -1;
  }
  if (m_pFile) platform::CloseFile(m_pFile);
  m_pFile = nullptr;
  m_nWriteSize = 0;
  ForgetWindow();
  if (size < 1) {
    size = kDefaultSize;
  } else if (size < kMinWriteSize) {
    size = kMinWriteSize;
  }
  if (!append) StartAfresh(path);
  m_pFile = OpenAppend(path);
  if (!m_pFile) {
    err.Format("Cannot open %s (%s)", path ? path : "", ErrorText());
    return -1;
  }
  m_txtFile = path;
  if (m_pRam && m_nRamSize < size) m_pRam.reset();
  if (!m_pRam) {
    if (!MakeRam(size)) {
      platform::CloseFile(m_pFile);
      m_pFile = nullptr;
      err.Format("OpenRF: Out of memory (%s)", path);
      return -2;
    }
  } else {
    std::memset(m_pRam.get(), 0, static_cast<std::size_t>(m_nRamSize) + 1);
  }
  m_nCurrOffset = 0;
  m_nWriteSize = m_nRamSize;
  return 0;
}

CRamFile::Written CRamFile::WriteToFile(const void* src, std::size_t count, bool commit) {
  if (!m_pFile) m_pFile = OpenAppend(m_txtFile);
  if (!m_pFile) {
    LogTrace("QVTR", 1, "CRamFile::Flush: Cannot open %s (%s); the output stays buffered, call Flush again",
             static_cast<const char*>(m_txtFile), ErrorText());
    return {0, false};
  }
  const std::size_t n = platform::WriteBytes(m_pFile, src, count);
  const int error = errno;
  bool committed = true, closed = true;
  if (commit || n < count) {
    committed = platform::CommitFile(m_pFile) == 0;
    closed = platform::CloseFile(m_pFile) == 0;
    m_pFile = nullptr;
  }
  if (n < count || !committed || !closed) {
    if (n < count) errno = error;
    LogTrace("QVTR", 1, "CRamFile::Flush: Cannot write %s (%s); %lld bytes stay buffered, free the disk and call Flush",
             static_cast<const char*>(m_txtFile), ErrorText(), static_cast<long long>(count - n));
    return {n, false};
  }
  return {n, true};
}

int CRamFile::FlushLocked(bool commit) {
  if (!IsOpen() || !Writing()) return 0;  // reading never writes to the file it reads
  if (m_nCurrOffset <= 0) {
    if (!m_pFile || !commit) return 0;
    const bool ok = platform::CommitFile(m_pFile) == 0;
    const bool closed = platform::CloseFile(m_pFile) == 0;
    m_pFile = nullptr;
    return ok && closed ? 0 : -1;
  }
  const std::size_t used = static_cast<std::size_t>(m_nCurrOffset);
  const Written w = WriteToFile(m_pRam.get(), used, commit);
  // What the file did not take moves to the buffer's start for the next flush.
  const std::size_t rest = used - w.bytes;
  std::memmove(m_pRam.get(), m_pRam.get() + w.bytes, rest);
  std::memset(m_pRam.get() + rest, 0, w.bytes);
  m_nCurrOffset = static_cast<std::int64_t>(rest);
  return w.ok ? 0 : -1;
}

int CRamFile::Flush(int lock) {
  if (lock != 1) return FlushLocked(true);
  const std::lock_guard<std::mutex> hold(m_cs);
  return FlushLocked(true);
}

int CRamFile::WriteLocked(const void* src, int count) {
  if (m_nWriteSize < 100 || count < 0 || (!src && count > 0)) return -1;
  if (m_nCurrOffset + count > m_nWriteSize && FlushLocked(false) != 0) return -1;
  if (count > m_nWriteSize) return WriteToFile(src, static_cast<std::size_t>(count), false).ok ? count : -1;
  std::memcpy(m_pRam.get() + m_nCurrOffset, src, static_cast<std::size_t>(count));
  m_nCurrOffset += count;
  return count;
}

int CRamFile::Write(const void* src, int count) {
  const std::lock_guard<std::mutex> hold(m_cs);
  return WriteLocked(src, count);
}

int CRamFile::Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int r = FormatV(format, args);
  va_end(args);
  return r;
}

int CRamFile::FormatV(const char* format, va_list args) {
  if (!format) return -1;
  const std::lock_guard<std::mutex> hold(m_cs);
  if (m_nWriteSize < 100) return -1;
  if (!m_pFormatBuf) m_pFormatBuf.reset(new (std::nothrow) char[kFormatSize]);
  if (!m_pFormatBuf) return -1;
  va_list again;
  va_copy(again, args);
  const int n = std::vsnprintf(m_pFormatBuf.get(), kFormatSize, format, args);
  int r = -1;
  if (n >= 0 && n < kFormatSize) {
    r = WriteLocked(m_pFormatBuf.get(), n);
  } else if (n >= kFormatSize) {  // longer than the buffer: formatted once more at full length
    std::string big(static_cast<std::size_t>(n) + 1, '\0');
    std::vsnprintf(big.data(), big.size(), format, again);
    r = WriteLocked(big.data(), n);
  }
  va_end(again);
  return r;
}

int CRamFile::SetAppendSize(int size) {
  if (size <= m_nAppendSize) return m_nAppendSize;
  if (size > INT_MAX - kAppendSlack) return -2;
  auto buf = Allocate(static_cast<std::size_t>(size) + kAppendSlack);
  if (!buf) return -2;
  m_pAppendBuf = std::move(buf);
  m_nAppendSize = size;
  return size;
}

int CRamFile::Append(const char* path) {
  const int size = GetFileLength(path);
  if (size == -3) return -3;
  if (size < 0) return -1;
  if (size == 0) return 0;
  if (m_nAppendSize < size && SetAppendSize(size > INT_MAX / 2 ? size : 2 * size) < 0) return -2;
  const ReadFd fd(path);
  if (!fd.IsOpen() || fd.ReadAt(m_pAppendBuf.get(), static_cast<std::size_t>(size), 0) != size) return -3;
  return Write(m_pAppendBuf.get(), size) == size ? size : -3;
}

int CRamFile::Close(char mode) {
  const int r = Flush(1);
  if (mode == 'R') Reset();
  return r;
}

void CRamFile::Reset() {
  if (m_pFile) platform::CloseFile(m_pFile);
  m_pFile = nullptr;
  m_pRam.reset();
  m_pFormatBuf.reset();
  m_pAppendBuf.reset();
  m_txtFile = "";
  m_nCurrOffset = 0;
  m_nWriteSize = 0;
  m_nRamSize = 0;
  m_nAppendSize = 0;
  ForgetWindow();
}

int CRamFile::IsOpen() const { return m_pRam && (m_nWriteSize > 0 || m_nRamSize > 0) ? 1 : 0; }

std::int64_t CRamFile::IncrOffset(std::int64_t n) {
  const std::lock_guard<std::mutex> hold(m_cs);
  const std::int64_t limit = Writing() ? m_nWriteSize : Reading() ? m_nSizeAll : 0;
  // Compared without forming the sum, which could overflow.
  if (n < -m_nCurrOffset || n > limit - m_nCurrOffset) return m_nCurrOffset;
  return m_nCurrOffset += n;
}

}  // namespace karvel
