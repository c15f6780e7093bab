// ASCII case folding, the lower-case comparison and a fast case-insensitive
// substring search.
//
// Letters are folded as the C runtime's toupper/tolower fold them in the "C"
// locale: only 'a'...'z' and 'A'...'Z'; every other byte stays as it is.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

namespace karvel {

inline char FoldUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
inline char FoldLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

// Compares two zero-terminated texts as the C runtime's _strcmpi does: both
// lower-cased, bytes as unsigned. Negative, 0 or positive.
inline int CompareLower(const char* a, const char* b) {
  for (;; ++a, ++b) {
    const auto ca = static_cast<unsigned char>(FoldLower(*a));
    const auto cb = static_cast<unsigned char>(FoldLower(*b));
    if (ca != cb || !ca) return ca - cb;
  }
}

// Finds a needle in a text ignoring case. Neither is copied: both must stay
// valid while the finder is used. Successive calls with growing `from` read
// the text once: the candidates for the needle's first character are found
// with memchr, once per letter case, and remembered between calls.
class NoCaseFinder {
 public:
  static constexpr std::size_t npos = std::string_view::npos;

  NoCaseFinder(std::string_view text, std::string_view needle) : m_text(text), m_needle(needle) {
    if (m_needle.empty() || m_needle.size() > m_text.size()) return;
    m_last = m_text.size() - m_needle.size();
    m_lower.ch = static_cast<unsigned char>(FoldLower(m_needle[0]));
    m_upper.ch = static_cast<unsigned char>(FoldUpper(m_needle[0]));
  }

  // Position of the first match that starts at or after `from`, or npos. An
  // empty needle is found at `from` when `from` is within the text (its end
  // included).
  std::size_t Find(std::size_t from) {
    if (from > m_text.size()) return npos;
    if (m_needle.empty()) return from;
    if (m_last == npos) return npos;
    while (from <= m_last) {
      std::size_t at = Next(m_lower, from);
      if (m_upper.ch != m_lower.ch) {
        const std::size_t up = Next(m_upper, from);
        if (up < at) at = up;
      }
      if (at == npos) return npos;
      if (RestMatches(at)) return at;
      from = at + 1;
    }
    return npos;
  }

 private:
  struct Cursor {
    unsigned char ch = 0;
    std::size_t scannedFrom = npos;  // start of the last memchr
    std::size_t hit = npos;          // its result: next occurrence, or npos up to m_last
  };

  std::size_t Next(Cursor& c, std::size_t from) const {
    const bool valid = c.scannedFrom != npos && from >= c.scannedFrom && (c.hit == npos || c.hit >= from);
    if (valid) return c.hit;
    const void* p = std::memchr(m_text.data() + from, c.ch, m_last - from + 1);
    c.scannedFrom = from;
    c.hit = p ? static_cast<std::size_t>(static_cast<const char*>(p) - m_text.data()) : npos;
    return c.hit;
  }

  bool RestMatches(std::size_t at) const {
    const char* p = m_text.data() + at;
    for (std::size_t i = 1; i < m_needle.size(); ++i)
      if (FoldUpper(p[i]) != FoldUpper(m_needle[i])) return false;
    return true;
  }

  std::string_view m_text;
  std::string_view m_needle;
  std::size_t m_last = npos;  // last position a match can start at
  Cursor m_lower;
  Cursor m_upper;
};

}  // namespace karvel
