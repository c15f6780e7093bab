#include "karvel/platform/ReplacementFile.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <utility>

#include "karvel/platform/FileSystem.h"
#include "karvel/platform/Path.h"
#include "karvel/platform/StdioFile.h"
#include "karvel/platform/SysError.h"

namespace karvel::platform {
namespace {

// errno, never 0.
int ErrnoOr(int fallback) { return errno ? errno : fallback; }

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// Reads `fd` to its end into `out`. 0, or -1 with errno set.
int CopyFd(int fd, ReplacementFile& out) {
  std::array<char, 1 << 16> buf{};
  for (;;) {
    const long long n = ReadFd(fd, buf.data(), buf.size());
    if (n == 0) return 0;
    if (n < 0 || !out.Write(buf.data(), static_cast<std::size_t>(n))) return -1;
  }
}

}  // namespace

ReplacementFile::ReplacementFile(const char* path) {
  if (!path || !*path) {
    Fail("open", "", ENOENT);
    return;
  }
  const WriteTarget t = FindWriteTarget(path);
  m_target = t.path;
  int fd = -1;
  switch (t.kind) {
    case FileKind::kFolder: Fail("open", m_target, EISDIR); return;
    case FileKind::kOther: fd = OpenInPlace(m_target, true, false); break;
    case FileKind::kRegular:
      if (!t.writable) {
        Fail("open", m_target, EACCES);
        return;
      }
      fd = t.links > 1 ? OpenInPlace(m_target, true, false) : OpenTempBeside(m_target, m_temp);
      break;
    case FileKind::kMissing: fd = OpenTempBeside(m_target, m_temp); break;
  }
  if (fd < 0) {
    const int err = ErrnoOr(EIO);
    Fail(m_temp.empty() ? "open" : "create", m_temp.empty() ? m_target : m_temp, err);
    m_temp.clear();  // never made, or someone else's
    return;
  }
  m_file = OpenStream(fd, "wb");
  if (!m_file) {
    const int err = ErrnoOr(ENOMEM);
    CloseFd(fd);
    RemoveTemp();
    Fail("open", m_target, err);
  }
}

ReplacementFile::~ReplacementFile() {
  const int err = errno;
  if (m_file) CloseFile(std::exchange(m_file, nullptr));
  RemoveTemp();
  errno = err;
}

void ReplacementFile::RemoveTemp() {
  if (!m_temp.empty()) RemoveFileIfPresent(m_temp.c_str());
  m_temp.clear();
}

bool ReplacementFile::StepFailure::Note(const char* what, const std::string& name, const std::string& reason,
                                        int code) {
  if (line.empty()) {
    step = what;
    line = step + " " + name + ": " + reason;
    err = code;
  }
  errno = err;
  return false;
}

bool ReplacementFile::StepFailure::Note(const char* what, const std::string& name, int code) {
  return Note(what, name, std::strerror(code), code);
}

bool ReplacementFile::Write(const void* data, std::size_t n) {
  if (!m_file) return Fail("write", m_target, EBADF);
  errno = 0;
  if (WriteBytes(m_file, data, n) == n) return true;
  return Fail("write", m_temp.empty() ? m_target : m_temp, ErrnoOr(EIO));
}

int ReplacementFile::Commit() {
  if (!m_file) {
    Fail("write", m_target, EBADF);
    return -1;
  }
  std::FILE* f = std::exchange(m_file, nullptr);
  const std::string& written = m_temp.empty() ? m_target : m_temp;
  bool ok = m_failure.line.empty();
  errno = 0;
  if (ok && std::fflush(f) != 0) ok = Fail("write", written, ErrnoOr(EIO));
  errno = 0;
  if (ok && SyncFd(detail::StreamFd(f)) != 0) ok = Fail("sync", written, ErrnoOr(EIO));
  errno = 0;
  if (CloseFile(f) != 0 && ok) ok = Fail("close", written, ErrnoOr(EIO));
  if (!ok) {
    RemoveTemp();
    return -1;
  }
  if (m_temp.empty()) return 0;
  if (const int code = RenameOver(m_temp.c_str(), m_target.c_str()); code != 0) {
    const int err = ErrnoOr(EIO);
    m_failure.Note("rename", m_temp + " -> " + m_target, SystemMessage(code), err);
    RemoveTemp();
    return -1;
  }
  m_temp.clear();
  if (SyncFolderOf(m_target) != 0) {
    Fail("sync folder of", m_target, ErrnoOr(EIO));
    return -1;
  }
  return 0;
}

int ReplacementFile::Save(const char* path, std::string_view bytes, std::string& failure) {
  ReplacementFile f(path);
  if (f.get() && f.Write(bytes.data(), bytes.size()) && f.Commit() == 0) return 0;
  failure = f.Failure();
  return -1;
}

int ReplacementFile::Copy(const char* from, const char* to, std::string& failure) {
  // A device or FIFO has no contents to keep, and may never end.
  if (const WriteTarget source = FindWriteTarget(from); source.kind != FileKind::kRegular) {
    failure = "open " + source.path + ": " + std::strerror(source.kind == FileKind::kMissing ? ENOENT : EINVAL);
    errno = source.kind == FileKind::kMissing ? ENOENT : EINVAL;
    return -1;
  }
  const int in = OpenForRead(from);
  if (in < 0) {
    failure = std::string("open ") + (from ? NativePath(from) : std::string()) + ": " + std::strerror(ErrnoOr(ENOENT));
    return -1;
  }
  ReplacementFile out(to);
  const bool copied = out.get() && CopyFd(in, out) == 0;
  const int err = ErrnoOr(EIO);
  CloseFd(in);
  if (copied && out.Commit() == 0) return 0;
  if (out.Failure().empty()) out.Fail("read", NativePath(from), err);
  failure = out.Failure();
  return -1;
}

int ReplacementFile::ReplaceWith(const char* finished, const char* target, std::string& failure) {
  if (!finished || !*finished || !target || !*target) {
    failure = "rename: no file named";
    errno = ENOENT;
    return -1;
  }
  const std::string from = NativePath(finished);
  const WriteTarget t = FindWriteTarget(target);
  if (t.kind == FileKind::kRegular && !t.writable) {
    failure = "open " + t.path + ": " + std::strerror(EACCES);  // refused, as a save of it is
    errno = EACCES;
    return -1;
  }
  const bool renames = (t.kind == FileKind::kMissing || (t.kind == FileKind::kRegular && t.links == 1)) &&
                       SamePathText(FolderOf(from), FolderOf(t.path));
  if (!renames) {
    if (Copy(from.c_str(), t.path.c_str(), failure) != 0) return -1;
    RemoveFileIfPresent(from.c_str());
    return 0;
  }
  StepFailure step;
  errno = 0;
  if (GiveFileModeOf(t.path, from) != 0) step.Note("give the mode of the target to", from, ErrnoOr(EIO));
  const int fd = step.line.empty() ? OpenInPlace(from, false, false) : -1;
  if (step.line.empty() && fd < 0) step.Note("open", from, ErrnoOr(EIO));
  if (fd >= 0) {
    errno = 0;
    if (SyncFd(fd) != 0) step.Note("sync", from, ErrnoOr(EIO));
    CloseFd(fd);
  }
  if (step.line.empty()) {
    if (const int code = RenameOver(from.c_str(), t.path.c_str()); code != 0)
      step.Note("rename", from + " -> " + t.path, SystemMessage(code), ErrnoOr(EIO));
    else if (SyncFolderOf(t.path) != 0)
      step.Note("sync folder of", t.path, ErrnoOr(EIO));
  }
  if (step.line.empty()) return 0;
  failure = step.line;
  errno = step.err;
  return -1;
}

}  // namespace karvel::platform
