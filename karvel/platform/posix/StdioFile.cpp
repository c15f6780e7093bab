#include "karvel/platform/StdioFile.h"

#include <unistd.h>

namespace karvel::platform {

int CommitFile(std::FILE* f) {
  if (!f || std::fflush(f) != 0) return -1;
  return ::fsync(::fileno(f)) == 0 ? 0 : -1;
}

}  // namespace karvel::platform
