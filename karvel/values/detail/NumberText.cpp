#include "karvel/values/detail/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace karvel::detail {
namespace {

template <class... Args>
void AppendChars(std::string& out, Args... args) {
  // 309 integer digits of the largest double, a point and 60 decimals fit.
  char buf[400];
  const auto r = std::to_chars(buf, buf + sizeof buf, args...);
  out.append(buf, r.ptr);
}

}  // namespace

void AppendFixed(std::string& out, double v, int decimals) {
  if (std::isnan(v)) {
    out += "nan";
    return;
  }
  // A negative precision counts as none given: six decimals, as in printf.
  AppendChars(out, v, std::chars_format::fixed, decimals < 0 ? 6 : std::min(decimals, 60));
}

void AppendShortFloat(std::string& out, double v) {
  const std::size_t start = out.size();
  AppendFixed(out, v, 4);
  const std::size_t point = out.find('.', start);
  if (point == std::string::npos) return;
  std::size_t end = out.size();
  while (end > point + 1 && out[end - 1] == '0') --end;
  if (end == point + 1) --end;
  out.resize(end);
}

void AppendInt(std::string& out, std::int32_t v) { AppendChars(out, v); }
void AppendUnsigned(std::string& out, std::uint32_t v) { AppendChars(out, v); }
void AppendInt64(std::string& out, std::int64_t v) { AppendChars(out, v); }

}  // namespace karvel::detail
