#include "karvel/base/FieldReader.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace karvel {
namespace {

constexpr char kBlank = ' ';

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// White space as the C library's number readers skip it in the C locale.
bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Calls `parse` with a zero-terminated copy of `v`.
template <class Parse>
auto ParseTerminated(std::string_view v, Parse parse) {
  char small[128];
  if (v.size() < sizeof small) {
    std::memcpy(small, v.data(), v.size());
    small[v.size()] = 0;
    return parse(small);
  }
  const std::string copy(v);
  return parse(copy.c_str());
}

}  // namespace

FieldReader::FieldReader(char sep) : m_sep(sep) {}

void FieldReader::Split(const char* p, const char* end) {
  m_fields.clear();
  const char* begin = p;
  if (m_sep == kBlank) {
    while (p < end && *p == kBlank) ++p;
    begin = p;
    for (; p < end; ++p) {
      // Only the last blank of a run separates.
      if (*p == kBlank && (p + 1 == end || p[1] != kBlank)) {
        m_fields.emplace_back(begin, static_cast<std::size_t>(p - begin));
        begin = p + 1;
      }
    }
  } else {
    const char sep = m_sep;  // a local: reads of characters may alias the members
    if constexpr (std::endian::native == std::endian::little) {
      // Eight characters at a time: the separators of a word as high bits.
      constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
      const std::uint64_t pattern = 0x0101010101010101ull * static_cast<unsigned char>(sep);
      for (; end - p >= 8; p += 8) {
        std::uint64_t word;
        std::memcpy(&word, p, sizeof word);
        const std::uint64_t v = word ^ pattern;  // a separator is a zero byte here
        for (std::uint64_t hits = ~(((v & kLow7) + kLow7) | v | kLow7); hits != 0; hits &= hits - 1) {
          const char* at = p + std::countr_zero(hits) / 8;
          m_fields.emplace_back(begin, static_cast<std::size_t>(at - begin));
          begin = at + 1;
        }
      }
    }
    for (; p < end; ++p) {
      if (*p == sep) {
        m_fields.emplace_back(begin, static_cast<std::size_t>(p - begin));
        begin = p + 1;
      }
    }
  }
  // A last field of blanks only (or none) is no field.
  if (std::any_of(begin, end, [](char c) { return c != kBlank; }))
    m_fields.emplace_back(begin, static_cast<std::size_t>(end - begin));
}

void FieldReader::Read(std::string_view line) {
  const void* zero = std::memchr(line.data(), 0, line.size());
  Split(line.data(), zero ? static_cast<const char*>(zero) : line.data() + line.size());
}

void FieldReader::Read(const char* line) {
  if (!line) line = "";
  Split(line, line + std::strlen(line));
}

std::string_view FieldReader::OtherField(int n, int count) const {
  if (count < 99) {
    if (n == 99) n = count;
    if (n == -99) n = -count;
  }
  if (n == 0) n = 1;
  if (n < 0) n = count + n + 1;
  return (n >= 1 && n <= count) ? m_fields[static_cast<std::size_t>(n - 1)] : std::string_view();
}

int FieldReader::ToInt(std::string_view v) {
  std::size_t i = 0;
  while (i < v.size() && IsSpace(v[i])) ++i;
  bool negative = false;
  if (i < v.size() && (v[i] == '+' || v[i] == '-')) negative = v[i++] == '-';
  unsigned long long magnitude = 0;
  const auto [ptr, ec] = std::from_chars(v.data() + i, v.data() + v.size(), magnitude);
  (void)ptr;
  if (ec == std::errc::invalid_argument) return 0;
  const unsigned long long limit = negative ? 1ULL + INT_MAX : static_cast<unsigned long long>(INT_MAX);
  if (ec == std::errc::result_out_of_range || magnitude > limit) return negative ? INT_MIN : INT_MAX;
  return negative ? static_cast<int>(-static_cast<long long>(magnitude)) : static_cast<int>(magnitude);
}

double FieldReader::AnyDouble(std::string_view v) {
  std::size_t i = 0;
  while (i < v.size() && IsSpace(v[i])) ++i;
  const char* begin = v.data() + i;
  const char* end = v.data() + v.size();
  const char* digits = (begin < end && *begin == '-') ? begin + 1 : begin;
  const bool plain = digits < end && (IsDigit(*digits) || *digits == '.') &&
                     !(digits + 1 < end && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'));
  if (plain) {
    double value = 0;
    if (std::from_chars(begin, end, value).ec == std::errc()) return value;
  }
  return ParseTerminated(v, [](const char* s) { return std::strtod(s, nullptr); });
}

}  // namespace karvel
