#include "karvel/platform/StdioFile.h"

#include <io.h>

namespace karvel::platform {

int CommitFile(std::FILE* f) {
  if (!f || std::fflush(f) != 0) return -1;
  return ::_commit(::_fileno(f)) == 0 ? 0 : -1;
}

}  // namespace karvel::platform
