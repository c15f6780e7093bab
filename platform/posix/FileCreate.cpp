/*
 * Creates an empty file under a name not yet in use: 0 when created, 1 when taken, -1 otherwise.
 */
#include "karvel/platform/FileCreate.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "karvel/platform/Path.h"

namespace karvel::platform {

int CreateFileExclusive(const char* path) {
  if (!path || !*path) {
    errno = ENOENT;
    return -1;
  }
  // O_EXCL joins check and creation in one step, so of two competing processes only one gets 0.
  const int fd = ::open(NativePath(path).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return errno == EEXIST ? 1 : -1;
  ::close(fd);
  return 0;
}

}  // namespace karvel::platform
