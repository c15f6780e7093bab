#include "karvel/platform/MessageFormat.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <optional>
#include <variant>
#include <vector>

namespace karvel::platform {
namespace {

enum class Kind { Int, Long, LongLong, Double, Pointer, String };

struct Insert {
  int number = 0;       // 1..99, 0 for literal text
  std::string conv;     // printf conversion without '%'
  std::string literal;  // literal text when number is 0
};

Kind KindOf(const std::string& conv) {
  const char last = conv.empty() ? 's' : conv.back();
  switch (last) {
    case 'd':
    case 'i':
    case 'u':
    case 'x':
    case 'X':
    case 'o':
    case 'c':
      if (conv.find("ll") != std::string::npos || conv.find("I64") != std::string::npos) return Kind::LongLong;
      if (conv.find('l') != std::string::npos) return Kind::Long;
      return Kind::Int;
    case 'e':
    case 'E':
    case 'f':
    case 'F':
    case 'g':
    case 'G':
    case 'a':
    case 'A': return Kind::Double;
    case 's': return Kind::String;
    default: return Kind::Pointer;
  }
}

// Splits the format into literal runs and inserts; nothing when malformed.
std::optional<std::vector<Insert>> Parse(const char* fmt) {
  std::vector<Insert> parts;
  std::string text;
  auto flush = [&] {
    if (!text.empty()) parts.push_back({0, {}, std::move(text)});
    text.clear();
  };
  for (const char* p = fmt; *p;) {
    if (*p != '%') {
      text += *p++;
      continue;
    }
    ++p;
    if (*p == 0) break;
    if (*p == '0') break;  // %0: end of output
    if (*p == 'n') {
      text += "\r\n";
      ++p;
      continue;
    }
    if (*p >= '1' && *p <= '9') {
      int n = *p++ - '0';
      if (*p >= '0' && *p <= '9') n = n * 10 + (*p++ - '0');
      std::string conv = "s";
      if (*p == '!') {
        const char* end = std::strchr(p + 1, '!');
        if (!end) return std::nullopt;
        conv.assign(p + 1, end);
        if (conv.empty() || conv.find('*') != std::string::npos) return std::nullopt;
        p = end + 1;
      }
      flush();
      parts.push_back({n, std::move(conv), {}});
      continue;
    }
    text += *p++;  // %% %. %! "% " and any other escaped character
  }
  flush();
  return parts;
}

using Arg = std::variant<long long, double, const void*, const char*>;

std::string FormatOne(const std::string& conv, const Arg& a) {
  const std::string spec = "%" + conv;
  char small[512];
  auto run = [&](auto v) -> std::string {
    int n = std::snprintf(small, sizeof small, spec.c_str(), v);
    if (n < 0) return {};
    if (static_cast<size_t>(n) < sizeof small) return std::string(small, static_cast<size_t>(n));
    std::string big(static_cast<size_t>(n) + 1, '\0');
    std::snprintf(big.data(), big.size(), spec.c_str(), v);
    big.resize(static_cast<size_t>(n));
    return big;
  };
  const Kind kind = KindOf(conv);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
  switch (kind) {
    case Kind::Int: return run(static_cast<int>(std::get<long long>(a)));
    case Kind::Long: return run(static_cast<long>(std::get<long long>(a)));
    case Kind::LongLong: return run(std::get<long long>(a));
    case Kind::Double: return run(std::get<double>(a));
    case Kind::String: {
      const char* s = std::get<const char*>(a);
      return run(s ? s : "(null)");
    }
    case Kind::Pointer: return run(std::get<const void*>(a));
  }
#pragma GCC diagnostic pop
  return {};
}

}  // namespace

bool FormatInserts(const char* fmt, va_list args, std::string& out) {
  out.clear();
  if (!fmt) return false;
  auto parts = Parse(fmt);
  if (!parts) return false;
  int highest = 0;
  std::array<std::optional<Kind>, 100> kinds{};
  for (const auto& part : *parts) {
    if (part.number == 0) continue;
    highest = std::max(highest, part.number);
    if (!kinds[part.number]) kinds[part.number] = KindOf(part.conv);
  }
  std::array<Arg, 100> values{};
  va_list ap;
  va_copy(ap, args);
  for (int i = 1; i <= highest; ++i) {
    // long and long long are the same type here, not on every system.
    // NOLINTBEGIN(bugprone-branch-clone)
    switch (kinds[i].value_or(Kind::Pointer)) {
      case Kind::Int: values[i] = static_cast<long long>(va_arg(ap, int)); break;
      case Kind::Long: values[i] = static_cast<long long>(va_arg(ap, long)); break;
      case Kind::LongLong: values[i] = va_arg(ap, long long); break;
      case Kind::Double: values[i] = va_arg(ap, double); break;
      case Kind::String: values[i] = static_cast<const char*>(va_arg(ap, const char*)); break;
      case Kind::Pointer: values[i] = static_cast<const void*>(va_arg(ap, void*)); break;
    }
    // NOLINTEND(bugprone-branch-clone)
  }
  va_end(ap);
  for (const auto& part : *parts) out += part.number == 0 ? part.literal : FormatOne(part.conv, values[part.number]);
  return !out.empty();
}

}  // namespace karvel::platform
