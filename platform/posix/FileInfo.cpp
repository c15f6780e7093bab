/*
 * Answers size, kind and time queries and models the Windows read-only attribute with the owner's
 * write bit. ChangeOwnerWrite sets or clears that bit for both attribute setters, and
 * DeleteFilePath obeys it, so a read-only file must be made normal before it can be deleted.
 */
#include "karvel/platform/FileInfo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "karvel/platform/Path.h"

namespace karvel::platform {
namespace {

constexpr mode_t kPermissionBits = 07777;

int ChangeOwnerWrite(const char* path, bool writable) {
  if (!path) return ENOENT;
  const std::string p = NativePath(path);
  struct stat st {};
  if (::stat(p.c_str(), &st) != 0) return errno;
  mode_t mode = st.st_mode & kPermissionBits;
  // Only the owner's bit changes: 0644 becomes 0444 when made read-only, and 0444 becomes 0644
  // again.
  mode = writable ? (mode | S_IWUSR) : (mode & ~static_cast<mode_t>(S_IWUSR));
  return ::chmod(p.c_str(), mode) == 0 ? 0 : errno;
}

}  // namespace

bool QueryFileInfo(const char* path, FileInfo& info) {
  if (!path) return false;
  struct stat st {};
  if (::stat(NativePath(path).c_str(), &st) != 0) return false;
  info.isFolder = S_ISDIR(st.st_mode);
  // The Windows run-time reports 0 bytes for a folder; so do we.
  info.size = info.isFolder ? 0 : static_cast<std::int64_t>(st.st_size);
  info.modTime = static_cast<std::int64_t>(st.st_mtime);
  return true;
}

int QueryOpenFileSize(const char* path, std::int64_t& size) {
  if (!path) return ENOENT;
  const int fd = ::open(NativePath(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  struct stat st {};
  int rc = 0;
  if (::fstat(fd, &st) != 0) {
    // Kept at once, because the close below may change errno. `size` stays untouched on failure.
    rc = errno;
  } else if (S_ISDIR(st.st_mode)) {
    rc = EISDIR;
  } else {
#ifdef POSIX_FADV_SEQUENTIAL
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
#endif
    size = static_cast<std::int64_t>(st.st_size);
  }
  ::close(fd);
  return rc;
}

int SetNormalAttributes(const char* path) { return ChangeOwnerWrite(path, true); }

int SetReadOnlyAttribute(const char* path, bool readOnly) { return ChangeOwnerWrite(path, !readOnly); }

int DeleteFilePath(const char* path) {
  if (!path) return ENOENT;
  const std::string p = NativePath(path);
  struct stat st {};
  // lstat looks at a link itself, so a link to a folder passes both checks and only the link is
  // removed.
  if (::lstat(p.c_str(), &st) != 0) return errno;
  if (S_ISDIR(st.st_mode)) return EACCES;
  // POSIX unlink asks for write permission on the folder, not on the file, so a read-only file has
  // to be refused here.
  if (S_ISREG(st.st_mode) && (st.st_mode & S_IWUSR) == 0) return EACCES;
  return ::unlink(p.c_str()) == 0 ? 0 : errno;
}

}  // namespace karvel::platform
