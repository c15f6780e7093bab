// Giving the unset texts of nodes and attributes a reader makes their
// bytes at once. Internal: included by nodes/*.cpp only, never installed.
#pragma once

#include <climits>
#include <cstring>
#include <new>
#include <string_view>

#include "karvel/platform/Memory.h"
#include "karvel/text/CTxt.h"

namespace karvel::detail {

// The unset `text` becomes `s`, which holds no zero byte: a buffer of the
// task allocator of exactly its length + 2, as ReadFromRam makes it.
// Nothing for an empty `s`.
inline void SetNewText(CTxt& text, std::string_view s) {
  if (s.empty()) return;
  if (s.size() > static_cast<std::size_t>(INT_MAX - 2)) {
    text.ReadFromRam(s.data(), static_cast<int>(s.size()));
    return;
  }
  auto* buf = static_cast<char*>(platform::TaskAlloc(s.size() + 2));
  if (!buf) throw std::bad_alloc();
  std::memcpy(buf, s.data(), s.size());
  buf[s.size()] = '\0';
  text.m_pData = buf;
  text.m_nLength = static_cast<int>(s.size());
  text.m_nAlloc = static_cast<int>(s.size()) + 2;
}

}  // namespace karvel::detail
