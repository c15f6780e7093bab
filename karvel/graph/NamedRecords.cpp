/*
 * Cuts names to their key, and hashes and compares keys with ASCII letters folded to upper case by
 * one shared helper, so that names that compare equal also hash equally, as the record index
 * requires.
 */
#include "karvel/graph/NamedRecords.h"

#include <algorithm>
#include <cstring>

namespace karvel {

namespace {

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

std::string_view GraphNameKey(const char* name) {
  if (!name) return {};
  // Looks at no more than kGraphNameLength characters.
  return {name, static_cast<std::size_t>(std::find(name, name + kGraphNameLength, '\0') - name)};
}

std::size_t GraphNameHash::operator()(std::string_view name) const {
  std::size_t hash = 14695981039346656037ull & ~std::size_t{0};
  for (const char c : name) hash = (hash ^ static_cast<unsigned char>(Upper(c))) * 1099511628211ull;
  return hash;
}

bool GraphNameEqual::operator()(std::string_view a, std::string_view b) const {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Upper(x) == Upper(y); });
}

}  // namespace karvel
