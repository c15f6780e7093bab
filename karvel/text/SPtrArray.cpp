#include "karvel/text/SPtrArray.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "karvel/platform/Memory.h"

namespace karvel {
namespace {

constexpr int kFirstAllocation = 10;
constexpr int kMinStep = 4;
constexpr int kMaxStep = 1024;
// The most slots a count can name and the address space can hold.
constexpr long long kMaxSlots = std::min<long long>(
    std::numeric_limits<int>::max(),
    static_cast<long long>(std::min<std::uintmax_t>(SIZE_MAX / sizeof(void*), std::numeric_limits<long long>::max())));

std::size_t Bytes(long long slots) { return static_cast<std::size_t>(slots) * sizeof(void*); }

}  // namespace

KARVEL_IMPLEMENT_DYNAMIC(SPtrArray, CObject)

SPtrArray::SPtrArray()
    : m_ppItems(nullptr), m_nCount(0), m_nMaxCount(0), m_nGrowBy(0), m_nInitCount(kFirstAllocation) {}

SPtrArray::~SPtrArray() { platform::HeapFree(m_ppItems); }

void SPtrArray::Serialize(CArchive&) {}

void SPtrArray::AssertValid() const {}

void SPtrArray::Dump(CDumpContext&) const {}

void SPtrArray::SetSizeInit(int nInitCount, int nGrowBy) {
  if (nGrowBy != -1) m_nGrowBy = nGrowBy;
  if (nInitCount > 0) m_nInitCount = nInitCount;
}

int SPtrArray::Reserve(long long need) {
  if (need <= 0 || need > kMaxSlots) return -1;
  if (!m_ppItems) {
    // The first allocation; a larger first request raises it for good.
    const long long first = std::max<long long>(m_nInitCount, need);
    if (first > kMaxSlots) return -1;
    void* p = platform::HeapAlloc(Bytes(first));
    if (!p) return -1;
    m_ppItems = static_cast<void**>(p);
    std::fill_n(m_ppItems, first, nullptr);
    m_nMaxCount = static_cast<int>(first);
    m_nCount = 0;
    m_nInitCount = m_nMaxCount;
    return 0;
  }
  if (need <= m_nMaxCount) return 0;
  const long long step = m_nGrowBy > 0 ? m_nGrowBy : std::clamp(m_nMaxCount / 4, kMinStep, kMaxStep);
  const long long cap = std::min(std::max(m_nMaxCount + step, need), kMaxSlots);
  // Reallocating lets the heap extend the block in place where it can.
  void* p = platform::HeapRealloc(m_ppItems, Bytes(cap));
  if (!p) return -1;
  m_ppItems = static_cast<void**>(p);
  std::fill(m_ppItems + m_nMaxCount, m_ppItems + cap, nullptr);
  m_nMaxCount = static_cast<int>(cap);
  return 0;
}

void SPtrArray::GrowCount(int n) {
  std::fill(m_ppItems + m_nCount, m_ppItems + n, nullptr);
  m_nCount = n;
}

int SPtrArray::SetSize(int n) {
  if (n < 0) return -1;
  if (n > 0) return Reserve(n);
  platform::HeapFree(m_ppItems);
  m_ppItems = nullptr;
  m_nCount = 0;
  m_nMaxCount = 0;
  return 0;
}

void SPtrArray::RemoveAll() { SetSize(0); }

void SPtrArray::FreeExtra() {
  if (m_nMaxCount <= m_nCount) return;
  if (m_nCount == 0) {
    SetSize(0);
    return;
  }
  void* p = platform::HeapRealloc(m_ppItems, Bytes(m_nCount));
  if (!p) return;
  m_ppItems = static_cast<void**>(p);
  m_nMaxCount = m_nCount;
}

void SPtrArray::DropData() {
  m_ppItems = nullptr;
  m_nCount = 0;
  m_nMaxCount = 0;
  m_nGrowBy = 0;
  m_nInitCount = kFirstAllocation;
}

int SPtrArray::AddGrowing(void* p) {
  const int at = m_nCount;
  if (Reserve(at + 1LL) != 0) return -1;
  m_ppItems[at] = p;
  m_nCount = at + 1;
  return at;
}

void SPtrArray::SetAtGrow(int i, void* p) {
  if (i < 0) return;
  if (i >= m_nMaxCount && Reserve(i + 1LL) != 0) return;
  if (i >= m_nCount) GrowCount(i + 1);
  m_ppItems[i] = p;
}

void SPtrArray::InsertAt(int i, void* p, int n) {
  if (i < 0 || n < 0) return;
  if (i < m_nCount) {
    if (Reserve(m_nCount + static_cast<long long>(n)) != 0) return;
    std::memmove(m_ppItems + i + n, m_ppItems + i, Bytes(m_nCount - i));
    m_nCount += n;
  } else {
    const long long need = i + static_cast<long long>(n);
    if (need == 0 || Reserve(need) != 0) return;
    GrowCount(static_cast<int>(need));
  }
  std::fill_n(m_ppItems + i, n, p);
}

void SPtrArray::InsertAt(int i, SPtrArray* pOther) {
  if (!pOther || pOther->m_nCount == 0 || i < 0) return;
  const int n = pOther->m_nCount;
  const int oldCount = m_nCount;
  InsertAt(i, pOther->m_ppItems[0], n);
  if (m_nCount == oldCount) return;  // no room
  if (pOther != this) {
    std::copy_n(pOther->m_ppItems, n, m_ppItems + i);
    return;
  }
  // Inserting an array into itself: the elements that were behind `i` now
  // stand behind the gap. The gap is filled from outside itself, in order.
  for (int k = 0; k < n; ++k) m_ppItems[i + k] = m_ppItems[(k < i || i >= oldCount) ? k : k + n];
}

void SPtrArray::RemoveAt(int i, int n) {
  if (i < 0 || n <= 0 || i >= m_nCount) return;
  n = std::min(n, m_nCount - i);
  const int tail = m_nCount - i - n;
  if (tail > 0) std::memmove(m_ppItems + i, m_ppItems + i + n, Bytes(tail));
  m_nCount -= n;
}

int SPtrArray::Append(const SPtrArray& src) {
  const int at = m_nCount;
  const int n = src.m_nCount;
  const long long need = at + static_cast<long long>(n);
  if (need == 0) return SetSize(0);
  if (Reserve(need) != 0) return -1;
  // Read src's storage only now: when src is this array it may have moved.
  if (n > 0) std::memcpy(m_ppItems + at, src.m_ppItems, Bytes(n));
  m_nCount = at + n;
  return at;
}

void SPtrArray::Copy(const SPtrArray& src) {
  if (&src == this) return;
  const int n = src.m_nCount;
  if (n == 0) {
    SetSize(0);
    return;
  }
  if (Reserve(n) != 0) return;
  std::memcpy(m_ppItems, src.m_ppItems, Bytes(n));
  m_nCount = n;
}

int SPtrArray::GetPtrIndex(void* p) const {
  void* const* end = m_ppItems + m_nCount;
  void* const* hit = std::find(static_cast<void* const*>(m_ppItems), end, p);
  return hit == end ? -1 : static_cast<int>(hit - m_ppItems);
}

void SPtrArray::Sort(int (*cmp)(const void*, const void*)) {
  if (m_nCount < 2 || !cmp) return;
  std::qsort(m_ppItems, static_cast<std::size_t>(m_nCount), sizeof(void*), cmp);
}

void SPtrArray::SortInto(int (*cmp)(const void*, const void*), SPtrArray* pTarget) {
  if (!pTarget) return;
  if (pTarget == this) {
    Sort(cmp);
    return;
  }
  if (pTarget->m_nCount != m_nCount) {
    pTarget->RemoveAll();
    pTarget->SetSizeInit(m_nCount, m_nCount);
    if (m_nCount > 0) pTarget->SetAtGrow(m_nCount - 1, nullptr);
    if (pTarget->m_nCount != m_nCount) return;  // no room: left empty
  }
  if (m_nCount == 0) return;
  std::copy_n(m_ppItems, m_nCount, pTarget->m_ppItems);
  pTarget->Sort(cmp);
}

}  // namespace karvel
