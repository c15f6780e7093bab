/*
 * Changes the working directory of the whole process to a library path, refusing a null or empty
 * one with EINVAL.
 */
#include "karvel/platform/CurrentDir.h"

#include <unistd.h>

#include <cerrno>

#include "karvel/platform/Path.h"

namespace karvel::platform {

int SetCurrentDir(const char* folder) {
  if (!folder || !*folder) return EINVAL;
  const std::string native = NativePath(folder);
  return ::chdir(native.c_str()) == 0 ? 0 : (errno ? errno : EIO);
}

}  // namespace karvel::platform
