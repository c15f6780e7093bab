// printf-style formatting appended to a std::string, with no length limit.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <string>

namespace karvel::detail {

#if defined(__GNUC__)
__attribute__((format(printf, 2, 3)))
#endif
inline void
AppendFormat(std::string& out, const char* fmt, ...) {
  char small[256];
  va_list args;
  va_start(args, fmt);
  va_list again;
  va_copy(again, args);
  const int n = std::vsnprintf(small, sizeof small, fmt, args);
  va_end(args);
  if (n > 0 && static_cast<std::size_t>(n) < sizeof small) {
    out.append(small, static_cast<std::size_t>(n));
  } else if (n > 0) {
    const std::size_t at = out.size();
    out.resize(at + static_cast<std::size_t>(n) + 1);
    std::vsnprintf(out.data() + at, static_cast<std::size_t>(n) + 1, fmt, again);
    out.resize(at + static_cast<std::size_t>(n));
  }
  va_end(again);
}

}  // namespace karvel::detail
