// A UTC file time: 100 ns ticks since 1601-01-01, split in two 32-bit
// halves like the Win32 FILETIME. Installed with the library: the date-time
// value's interface names it.
#pragma once

#include <cstdint>

namespace karvel::platform {

struct FileTime {
  std::uint32_t dwLowDateTime = 0;
  std::uint32_t dwHighDateTime = 0;
};

}  // namespace karvel::platform
