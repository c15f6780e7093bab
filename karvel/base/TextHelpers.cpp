/*
 * Compares, searches, trims and converts zero-terminated texts, rounds and resolves numbers, and
 * sorts raw arrays. The functions share no state. Case is folded by UpperAscii rather than the C
 * library, so results do not depend on the locale. Both trimming functions edit the caller's
 * buffer through TrimBoth, and both hexadecimal readers pass a prefix chosen by HexPrefix to
 * HexValue.
 */
#include "karvel/base/TextHelpers.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <string_view>
#include <vector>

namespace karvel {
namespace {

constexpr char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Removes the characters for which `strip` holds from both ends of `text`.
template <class Pred>
int TrimBoth(char* text, Pred strip) {
  if (!text) return 0;
  std::size_t len = std::strlen(text);
  std::size_t from = 0;
  while (from < len && strip(text[from])) ++from;
  while (len > from && strip(text[len - 1])) --len;
  // Source and target overlap, which memmove allows and memcpy does not. For a text made up only
  // of stripped characters `from` equals `len`, and just the terminator is written.
  std::memmove(text, text + from, len - from);
  text[len - from] = 0;
  return static_cast<int>(len - from);
}

// The leading characters of `text` that can be read as hexadecimal digits or blanks.
std::string_view HexPrefix(const char* text, std::size_t limit) {
  if (!text) return {};
  const std::size_t n = std::strspn(text, "0123456789ABCDEFabcdef ");
  return std::string_view(text, std::min(n, limit));
}

int HexValue(std::string_view digits) {
  std::uint32_t v = 0;
  for (char c : digits) {
    const char u = UpperAscii(c);
    // Expects only characters accepted by HexPrefix. Letters are tested first, as they lie above
    // the digits and the blank in ASCII: "1f" gives 1, then 1 * 16 + 15 = 31.
    const std::uint32_t d = (u >= 'A')   ? static_cast<std::uint32_t>(u - 'A' + 10)
                            : (u == ' ') ? 0u
                                         : static_cast<std::uint32_t>(u - '0');
    v = v * 16u + d;  // wraps modulo 2^32
  }
  // Values from 80000000 up come out negative; "FFFFFFFF" is -1.
  return static_cast<int>(v);
}

}  // namespace

int CompareText(const char* a, const char* b, int mode) {
  if (!a || !b) return 3;
  for (; *a && *b; ++a, ++b)
    if (UpperAscii(*a) != UpperAscii(*b)) return 1;
  // At least one text has ended here. For "ab" and "abc" mode 1 gives 2 and mode 2 gives 0; with
  // the two swapped, mode 2 gives 2.
  switch (mode) {
    case 1: return (*a == 0 && *b == 0) ? 0 : 2;
    case 2: return *a ? 2 : 0;
    default: return 0;
  }
}

int FindNoCase(const char* text, const char* part) {
  if (!text || !part) return -1;
  const std::string_view t(text), p(part);
  const auto at = std::search(t.begin(), t.end(), p.begin(), p.end(),
                              [](char x, char y) { return UpperAscii(x) == UpperAscii(y); });
  // An empty `part` in an empty `text` is found at the end, which is also the start, so it must
  // not be taken for a miss.
  if (at == t.end() && !p.empty()) return -1;
  return static_cast<int>(at - t.begin());
}

int SearchNoCase(const char* text, const char* part) { return FindNoCase(text, part); }

int IndexOfChar(char ch, const char* set) {
  // strchr would find the terminator for a `ch` of 0, hence the early answer.
  if (!set || ch == 0) return -1;
  const char* at = std::strchr(set, ch);
  return at ? static_cast<int>(at - set) : -1;
}

int TrimBlanks(char* text) {
  return TrimBoth(text, [](char c) { return c == ' ' || c == '\t'; });
}

int TrimQuotes(char* text, char ch) {
  return TrimBoth(text, [ch](char c) { return c == ' ' || c == '\t' || c == '"' || c == '\'' || (ch && c == ch); });
}

int StripZeros(char* text, int all) {
  if (!text) return 0;
  std::size_t len = std::strlen(text);
  const char* point = std::strchr(text, '.');
  // Only a plain decimal fraction has zeros that can go: not "100", not "1.0e10".
  if (!point || std::strpbrk(text, "eE")) return static_cast<int>(len);
  const std::size_t pointAt = static_cast<std::size_t>(point - text);
  std::size_t keep = len;
  while (keep > pointAt + 1 && text[keep - 1] == '0') --keep;
  // `keep` stops just after the point at the latest. "1.50" with `all` 0 has `keep` 3 and
  // `pointAt` 1, so nothing goes; "1.000" reaches 2, and the point is dropped too.
  if (keep == pointAt + 1 || all) {
    len = keep;
    if (len == pointAt + 1) len = pointAt;
  }
  text[len] = 0;
  return static_cast<int>(len);
}

int HexToInt(const char* text) { return HexValue(HexPrefix(text, std::string_view::npos)); }

int HexToIntTrim(const char* text) {
  std::string_view digits = HexPrefix(text, 99);
  while (!digits.empty() && digits.back() == ' ') digits.remove_suffix(1);
  return HexValue(digits);
}

std::int64_t RoundScaled(float x, int scale) {
  if (scale == 0 || !std::isfinite(x)) return 0;
  // For a positive `scale` this adds 0.51 after scaling, and the cast then cuts toward zero: 2.5
  // at scale 1 becomes 3.01 and gives 3, while 2.48 becomes 2.99 and gives 2.
  const double c = 5.1 / (scale * 10.0);
  const double v = (x > 0 ? (x + c) : (x - c)) * scale;
  constexpr double kLimit = 9.2e18;  // inside the int64 range
  // Clamped before the cast, because converting a double outside the int64 range is undefined.
  return static_cast<std::int64_t>(std::clamp(v, -kLimit, kLimit));
}

int ResolveCount(int value, int divisor, int span, int allowZero) {
  if (value >= 0) return value;
  double result = 0;
  if (divisor == 0) {
    // Negated as a double, since the lowest int has no positive int counterpart. For -25 with a
    // `span` of 30, 25 / 10 + 0.5 is 3.
    result = span > 0 ? std::floor(-static_cast<double>(value) / (span / 3.0) + 0.5) : 0;
  } else if (divisor > 0) {
    // The integer division cuts toward zero: -7 with a `divisor` of 2 gives 3.
    result = -(static_cast<double>(value / divisor));  // NOLINT(bugprone-integer-division): whole units
  } else {
    result = allowZero == 1 ? 0 : 1;
  }
  if (result < 0) result = 0;
  if (allowZero == 0 && result < 1) result = 1;
  return static_cast<int>(std::min(result, 2147483647.0));
}

void SortItems(void* base, int count, unsigned size, int (*compare)(float*, float*)) {
  if (!base || !compare || count < 2 || size == 0) return;
  auto* bytes = static_cast<unsigned char*>(base);
  auto at = [&](int i) { return reinterpret_cast<float*>(bytes + static_cast<std::size_t>(i) * size); };
  std::vector<int> order(static_cast<std::size_t>(count));
  std::iota(order.begin(), order.end(), 0);
  // A stable merge sort stays inside the range even for a comparison that is not a strict order.
  std::stable_sort(order.begin(), order.end(), [&](int l, int r) { return compare(at(l), at(r)) < 0; });
  // The elements are placed from a copy, as writing one in place would overwrite another still to
  // be moved. They are moved as plain bytes, so their type must allow that.
  const std::vector<unsigned char> copy(bytes, bytes + static_cast<std::size_t>(count) * size);
  for (int i = 0; i < count; ++i)
    std::memcpy(bytes + static_cast<std::size_t>(i) * size, copy.data() + static_cast<std::size_t>(order[i]) * size,
                size);
}

}  // namespace karvel
