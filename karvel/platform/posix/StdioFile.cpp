#include "karvel/platform/StdioFile.h"

#include <stdio.h>  // NOLINT(modernize-deprecated-headers): fdopen and fileno are declared here only

namespace karvel::platform {

std::FILE* OpenStream(int fd, const char* mode) { return fd < 0 ? nullptr : ::fdopen(fd, mode); }

int detail::StreamFd(std::FILE* f) { return ::fileno(f); }

}  // namespace karvel::platform
