#include "karvel/text/CTxtList.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "karvel/base/TextHelpers.h"
#include "karvel/platform/Memory.h"
#include "karvel/text/CTxt.h"
#include "karvel/text/detail/NoCaseFinder.h"

namespace karvel {
namespace {

constexpr int kDefaultKeyLen = 60;
constexpr int kDefaultIncKeys = 1000;
constexpr int kCoarseFrom = 100;  // lists this long narrow the range first
constexpr int kLinearSpan = 10;   // quarter steps this small end the narrowing

}  // namespace

CTxtList::CTxtList()
    : m_pKeys(nullptr),
      m_nKeyLen(kDefaultKeyLen),
      m_nNumKeys(0),
      m_nMaxKeys(0),
      m_nInitKeys(0),
      m_nIncKeys(kDefaultIncKeys) {}

CTxtList::CTxtList(const CTxtList& src) : CTxtList() { *this = src; }

CTxtList::~CTxtList() { Release(); }

CTxtList& CTxtList::operator=(const CTxtList& src) {
  if (&src == this) return *this;
  char* block = nullptr;
  const std::size_t bytes = static_cast<std::size_t>(src.m_nMaxKeys) * static_cast<std::size_t>(src.m_nKeyLen);
  if (src.m_pKeys && bytes) {
    block = static_cast<char*>(platform::HeapAlloc(bytes));
    if (!block) {
      Release();
      return *this;
    }
    std::memcpy(block, src.m_pKeys, bytes);
  }
  Release();
  m_pKeys = block;
  m_nKeyLen = src.m_nKeyLen;
  m_nNumKeys = block ? src.m_nNumKeys : 0;
  m_nMaxKeys = block ? src.m_nMaxKeys : 0;
  m_nInitKeys = src.m_nInitKeys;
  m_nIncKeys = src.m_nIncKeys;
  return *this;
}

void CTxtList::SetInit(int nKeyLen, int nIncKeys, int nInitKeys) {
  if (!m_pKeys) m_nKeyLen = std::max(nKeyLen, 2);
  m_nIncKeys = std::max(nIncKeys, 1);
  m_nInitKeys = std::max(nInitKeys, 0);
}

void CTxtList::Release() {
  platform::HeapFree(m_pKeys);
  m_pKeys = nullptr;
  m_nNumKeys = 0;
  m_nMaxKeys = 0;
  m_nInitKeys = 0;
}

bool CTxtList::Grow() {
  const long long slots =
      (m_nNumKeys == 0 && m_nInitKeys > 0) ? m_nInitKeys : static_cast<long long>(m_nMaxKeys) + m_nIncKeys;
  const long long bytes = slots * m_nKeyLen;
  // Growing in place (realloc) keeps the fixed-step growth of large lists
  // from copying the whole block every time.
  void* block = (slots <= INT32_MAX && bytes > 0 && static_cast<unsigned long long>(bytes) <= SIZE_MAX)
                    ? platform::HeapRealloc(m_pKeys, static_cast<std::size_t>(bytes))
                    : nullptr;
  if (!block) {
    CTxt program;
    CTxt::GetExeName(program, 5);
    std::fprintf(stderr, "%s: Out of memory", static_cast<const char*>(program));
    return false;
  }
  m_pKeys = static_cast<char*>(block);
  const long long used = static_cast<long long>(m_nMaxKeys) * m_nKeyLen;
  std::memset(m_pKeys + used, 0, static_cast<std::size_t>(bytes - used));
  m_nMaxKeys = static_cast<int>(slots);
  return true;
}

int CTxtList::Add(const char* key, int nIndex) {
  // Copied before the block grows: `key` may be one of this list's slots.
  std::string trimmed(key ? key : "");
  trimmed.resize(static_cast<std::size_t>(TrimBlanks(trimmed.data())));
  if (m_nNumKeys >= m_nMaxKeys && !Grow()) return -1;
  int slot = m_nNumKeys;
  if (nIndex >= 0 && nIndex < m_nNumKeys) {
    std::memmove(m_pKeys + static_cast<long long>(nIndex + 1) * m_nKeyLen, Key(nIndex),
                 static_cast<std::size_t>(m_nNumKeys - nIndex) * static_cast<std::size_t>(m_nKeyLen));
    slot = nIndex;
  }
  char* dst = m_pKeys + static_cast<long long>(slot) * m_nKeyLen;
  const std::size_t n = std::min(trimmed.size(), static_cast<std::size_t>(m_nKeyLen - 1));
  std::memcpy(dst, trimmed.data(), n);  // NOLINT(bugprone-not-null-terminated-result): zeros follow
  std::memset(dst + n, 0, static_cast<std::size_t>(m_nKeyLen) - n);
  return ++m_nNumKeys;
}

char* CTxtList::GetAt(int i) {
  if (i < 0 || i >= m_nNumKeys) return nullptr;
  return m_pKeys + static_cast<long long>(i) * m_nKeyLen;
}

int CTxtList::Find(const char* key) const {
  if (!key || m_nNumKeys == 0) return -1;
  // First key not below `key` in the list's own order, then the run of keys
  // equal to it ignoring case, one of which may match byte for byte.
  int lo = 0;
  int hi = m_nNumKeys;
  while (lo < hi) {
    const int mid = lo + (hi - lo) / 2;
    if (CompareLower(Key(mid), key) < 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  for (int i = lo; i < m_nNumKeys && CompareLower(Key(i), key) == 0; ++i)
    if (std::strcmp(Key(i), key) == 0) return 0;
  return -1;
}

int CTxtList::FindRange(const char* key, int* pIndex) const {
  if (!key) key = "";
  auto answer = [pIndex](int index, int found) {
    if (pIndex) *pIndex = index;
    return found;
  };
  int lo = 0;
  int hi = m_nNumKeys - 1;
  int mid = m_nNumKeys / 2;
  if (m_nNumKeys >= kCoarseFrom) {
    for (;;) {
      const int cmp = CompareLower(key, Key(mid));
      if (cmp == 0) return answer(mid, 1);
      const int step = (hi - lo) / 4;
      if (step <= kLinearSpan) break;
      if (cmp < 0) {
        hi = mid;
        mid -= step;
      } else {
        lo = mid;
        mid += step;
      }
      mid = std::clamp(mid, lo, hi);
    }
  }
  for (int i = lo; i <= hi; ++i) {
    const int cmp = CompareLower(key, Key(i));
    if (cmp <= 0) return answer(i, cmp == 0 ? 1 : 0);
  }
  return answer(m_nNumKeys, 0);
}

}  // namespace karvel
