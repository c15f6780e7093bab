// SHA-256 digests of files.
#pragma once

#include <cstddef>
#include <string>

namespace karvel::platform {

// The SHA-256 digest of the whole file at `path` (a library path, drive
// letters resolved by NativePath) as 64 lower-case hex digits; "" when the
// file cannot be opened or read to its end.
std::string Sha256OfFile(const char* path);

// `n` bytes as lower-case hex digits, two per byte.
std::string HexOfBytes(const unsigned char* bytes, std::size_t n);

}  // namespace karvel::platform
