// Comparisons of node texts shared by the node searches.
#pragma once

#include <string>

#include "karvel/base/TextHelpers.h"

namespace karvel::detail {

// Equal ignoring case (ASCII letters); a null `tag` matches nothing.
inline bool SameTag(const char* text, const char* tag) { return tag && CompareText(text, tag, 1) == 0; }

// `text` without the characters of `drop`.
inline std::string Without(const char* text, const char* drop) {
  std::string out;
  for (const char* p = text; p && *p; ++p) {
    if (!std::char_traits<char>::find(drop, std::char_traits<char>::length(drop), *p)) out += *p;
  }
  return out;
}

}  // namespace karvel::detail
