// CRC32 with the zlib polynomial, as archives carry it for headers and data.
// Built into the unpacking modules and the tests' archive writer.
#pragma once

#include <cstddef>
#include <cstdint>

namespace karvel::module {

// CRC32 of `size` bytes at `data`, continuing from `crc` (0 to start).
std::uint32_t Crc32(const void* data, std::size_t size, std::uint32_t crc = 0);

}  // namespace karvel::module
