#include "karvel/platform/FileTimes.h"

namespace karvel::platform {
namespace {
constexpr std::int64_t kTicksPerSecond = 10000000;
constexpr std::int64_t kEpochTicks = 116444736000000000LL;  // 1601 -> 1970
}  // namespace

std::int64_t FileTimeToSeconds(const FileTime& ft) {
  const std::uint64_t ticks = (static_cast<std::uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
  const std::int64_t rel = static_cast<std::int64_t>(ticks) - kEpochTicks;
  std::int64_t s = rel / kTicksPerSecond;
  if (rel % kTicksPerSecond < 0) --s;
  return s;
}

FileTime SecondsToFileTime(std::int64_t seconds) {
  const std::uint64_t ticks = static_cast<std::uint64_t>(seconds * kTicksPerSecond + kEpochTicks);
  return FileTime{static_cast<std::uint32_t>(ticks & 0xFFFFFFFFu), static_cast<std::uint32_t>(ticks >> 32)};
}

}  // namespace karvel::platform
