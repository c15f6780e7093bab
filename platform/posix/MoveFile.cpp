#include "karvel/platform/MoveFile.h"

#include <fcntl.h>
#include <stdio.h>  // NOLINT(modernize-deprecated-headers): renameat2 is declared here only
#include <unistd.h>

#include <cerrno>

#include "karvel/platform/Path.h"

namespace karvel::platform {

namespace {

// A hard link refuses an existing target, and the unlink then finishes the
// move: the fallback for file systems without a no-replace rename. Where
// there are no hard links either, a rename after a look at the target.
int LinkAndUnlink(const std::string& from, const std::string& to) {
  if (::link(from.c_str(), to.c_str()) != 0) {
    const int code = errno ? errno : EIO;
    if (code != EPERM && code != ENOTSUP) return code;
    if (::access(to.c_str(), F_OK) == 0) return EEXIST;
    if (::access(from.c_str(), F_OK) != 0) return ENOENT;
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : (errno ? errno : EIO);
  }
  if (::unlink(from.c_str()) != 0) {
    const int code = errno ? errno : EIO;
    ::unlink(to.c_str());
    return code;
  }
  return 0;
}

}  // namespace

int MoveFileNoReplace(const char* from, const char* to) {
  if (!from || !*from || !to || !*to) return EINVAL;
  const std::string src = NativePath(from);
  const std::string dst = NativePath(to);
#ifdef RENAME_NOREPLACE
  if (::renameat2(AT_FDCWD, src.c_str(), AT_FDCWD, dst.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return errno ? errno : EIO;
#endif
  return LinkAndUnlink(src, dst);
}

}  // namespace karvel::platform
