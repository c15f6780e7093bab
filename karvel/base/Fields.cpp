#include "karvel/base/Fields.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "karvel/base/FieldReader.h"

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

// Field `k` (1 to 98) and the separator after it in one partial pass, without
// counting the fields first. The field exists when the text has anything but
// blanks from its start on: then it lies within what FieldCount counts.
int SingleFieldSpan(const char* text, char sep, int k, std::string_view& span) {
  const char* p = text;
  if (sep == kBlank)
    while (*p == kBlank) ++p;
  for (int count = k - 1; count > 0; ++p) {
    if (!*p) return 0;
    if (IsSeparatorAt(p, sep)) --count;
  }
  const char* begin = p;
  while (*p && !IsSeparatorAt(p, sep)) ++p;
  const char* stop = *p ? p + 1 : p;
  if (std::all_of(begin, stop, [](char c) { return c == kBlank; })) return 0;
  span = std::string_view(begin, static_cast<std::size_t>(stop - begin));
  return 1;
}

// Fields `first` to `last` of `text` in `span`, separators between them and
// the one after `last` included. Returns 1, or strfld's 0 and -1.
int FieldSpan(const char* text, char sep, int first, int last, std::string_view& span) {
  if (last == 0) last = first;
  if (first != 0 && last < first) return -1;
  if (!text) return 0;
  if (first == last && first > 0 && first < 99) return SingleFieldSpan(text, sep, first, span);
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
  return FieldReader::ToInt(field);
}

double FieldDouble(const char* text, char sep, int n) {
  const std::string_view field = OneField(text, sep, n);
  if (field.empty()) return 0;
  return FieldReader::ToDouble(field);
}

}  // namespace karvel
