// Reading a file at 64-bit positions through a descriptor of its own
// (OpenForRead of FileSystem.h): there is no shared file position, so a
// reader jumps anywhere in a file of any size with one call.
#pragma once

#include <cstddef>
#include <cstdint>

namespace karvel::platform {

// Reads up to `size` bytes from file position `pos`: the count read, which
// is short only at the end of the file (0 at or past it), or -1 on an error
// or a negative position.
long long ReadAt(int fd, void* data, std::size_t size, std::int64_t pos);

}  // namespace karvel::platform
