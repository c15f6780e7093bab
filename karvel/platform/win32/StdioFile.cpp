#include "karvel/platform/StdioFile.h"

#include <io.h>
#include <stdio.h>  // NOLINT(modernize-deprecated-headers): _fdopen and _fileno are declared here only

namespace karvel::platform {

std::FILE* OpenStream(int fd, const char* mode) { return fd < 0 ? nullptr : ::_fdopen(fd, mode); }

int detail::StreamFd(std::FILE* f) { return ::_fileno(f); }

}  // namespace karvel::platform
