// Reading a file at 64-bit positions through a descriptor of its own: there
// is no shared file position, so a reader jumps anywhere in a file of any
// size with one call. Paths are in the system's form (through NativePath).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace karvel::platform {

// Opens an existing file for reading, in binary. A descriptor (closed with
// CloseFd), or -1 with the system's error set (LastError).
int OpenForRead(const std::string& path);
// Reads up to `size` bytes from file position `pos`: the count read, which
// is short only at the end of the file (0 at or past it), or -1 on an error
// or a negative position.
long long ReadAt(int fd, void* data, std::size_t size, std::int64_t pos);

}  // namespace karvel::platform
