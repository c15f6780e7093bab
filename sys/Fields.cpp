#include "sys/Fields.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace karvel {
namespace {

constexpr char kBlank = ' ';

// A separator at `p`: with a blank separator, only the last blank of a run.
bool IsSeparatorAt(const char* p, char sep) { return *p == sep && (sep != kBlank || p[1] != kBlank); }

// The start of the field `count` fields after the one starting at `p`, or `end`.
const char* SkipFields(const char* p, const char* end, char sep, int count) {
  for (; count > 0 && p < end; ++p)
    if (IsSeparatorAt(p, sep)) --count;
  return count > 0 ? end : p;
}

std::string_view DropFinalSeparator(std::string_view v, char sep) {
  if (!v.empty() && v.back() == sep) v.remove_suffix(1);
  return v;
}

// Fields `first` to `last` of `text` in `span`, separators between them and
// the one after `last` included. Returns 1, or strfld's 0 and -1.
int FieldSpan(const char* text, char sep, int first, int last, std::string_view& span) {
  if (last == 0) last = first;
  if (first != 0 && last < first) return -1;
  const bool fromStart = first == 0;
  const int n = FieldCount(text, sep);
  if (n < 99) {
    if (first == 99) first = n;
    if (first == -99) first = -n;
  }
  if (n == 0 || first > n || first < -n) return 0;
  last = std::clamp(last, -n, n);
  if (first < 0) first = n + first + 1;
  if (last < 0) last = n + last + 1;
  if (fromStart) {
    first = 1;
    last = std::max(last, 1);
  }
  if (last < first) return -1;
  const char* base = text;
  if (sep == kBlank)
    while (*base == kBlank) ++base;
  const char* end = base + std::strlen(base);
  const char* begin = SkipFields(base, end, sep, first - 1);
  const char* stop = SkipFields(begin, end, sep, last - first + 1);
  span = std::string_view(begin, static_cast<std::size_t>(stop - begin));
  return 1;
}

// Field `n` without its separator; empty when it is missing.
std::string_view OneField(const char* text, char sep, int n) {
  std::string_view span;
  return FieldSpan(text, sep, n, n, span) == 1 ? DropFinalSeparator(span, sep) : std::string_view();
}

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

int strfld(const char* text, char sep, int first, int last, char* out, int size) {
  const bool canWrite = out && size > 0;
  if (canWrite) out[0] = 0;
  std::string_view span;
  const int rc = FieldSpan(text, sep, first, last, span);
  if (rc != 1) return rc;
  if (!canWrite) return 0;
  span = DropFinalSeparator(span.substr(0, static_cast<std::size_t>(size - 1)), sep);
  std::memcpy(out, span.data(), span.size());
  out[span.size()] = 0;
  return static_cast<int>(span.size());
}

int FieldCount(const char* text, char sep) {
  if (!text) return 0;
  while (*text == kBlank) ++text;
  const char* end = text + std::strlen(text);
  if (sep != kBlank)
    while (end > text && end[-1] == kBlank) --end;
  if (end == text) return 0;
  int count = 0;
  for (const char* p = text; p < end; ++p)
    if (IsSeparatorAt(p, sep)) ++count;
  return end[-1] == sep ? count : count + 1;
}

int FieldInt(const char* text, char sep, int n) {
  const std::string_view field = OneField(text, sep, n);
  if (field.empty()) return 0;
  const long v = ParseTerminated(field, [](const char* s) { return std::strtol(s, nullptr, 10); });
  return static_cast<int>(std::clamp<long>(v, INT_MIN, INT_MAX));
}

double FieldDouble(const char* text, char sep, int n) {
  const std::string_view field = OneField(text, sep, n);
  if (field.empty()) return 0;
  return ParseTerminated(field, [](const char* s) { return std::strtod(s, nullptr); });
}

}  // namespace karvel
