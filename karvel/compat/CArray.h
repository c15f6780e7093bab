// CArray<TYPE, ARG_TYPE>: a growable array of values that it owns, the
// common body of CPtrArray and CStringArray. TYPE is the element type,
// ARG_TYPE what the setters take (TYPE must be constructible from it).
//
// Unlike SPtrArray, SetSize sets the count. The element accessors do not
// test their index (0 <= i < GetSize()); the other operations treat
// negative indices and counts as "nothing to do". Out of memory throws
// std::bad_alloc. Copying is explicit (Copy, Append).
#pragma once

#include <algorithm>
#include <climits>
#include <utility>
#include <vector>

#include "karvel/compat/CObject.h"

namespace karvel {

template <class TYPE, class ARG_TYPE>
class CArray : public CObject {
 public:
  CArray() = default;

  int GetSize() const { return static_cast<int>(m_aItems.size()); }
  int GetCount() const { return GetSize(); }
  // The count - 1 (-1 for an empty array).
  int GetUpperBound() const { return GetSize() - 1; }
  bool IsEmpty() const { return m_aItems.empty(); }
  // The count becomes `n`; new elements are default values (null pointers,
  // empty strings). A negative `n` does nothing. The grow step is ignored.
  void SetSize(int n, int nGrowBy = -1) {
    (void)nGrowBy;
    if (n >= 0) m_aItems.resize(static_cast<std::size_t>(n));
  }
  // No elements and no storage.
  void RemoveAll() { std::vector<TYPE>().swap(m_aItems); }
  // Gives back the storage beyond the count.
  void FreeExtra() { m_aItems.shrink_to_fit(); }

  // --- Element access (no index checks) -------------------------------------
  TYPE GetAt(int i) const { return m_aItems[static_cast<std::size_t>(i)]; }
  TYPE operator[](int i) const { return GetAt(i); }
  void SetAt(int i, ARG_TYPE v) { m_aItems[static_cast<std::size_t>(i)] = TYPE(v); }
  TYPE& ElementAt(int i) { return m_aItems[static_cast<std::size_t>(i)]; }
  TYPE& operator[](int i) { return ElementAt(i); }
  // The storage itself; valid until the array changes.
  TYPE* GetData() { return m_aItems.data(); }
  const TYPE* GetData() const { return m_aItems.data(); }

  // --- Adding and removing ----------------------------------------------------
  // Appends `v`; returns its index, or -1 when the count would pass 32 bits.
  int Add(ARG_TYPE v) {
    if (m_aItems.size() >= static_cast<std::size_t>(INT_MAX)) return -1;
    TYPE value(v);  // `v` may refer into the array
    m_aItems.push_back(std::move(value));
    return GetUpperBound();
  }
  // Stores `v` at `i`, raising the count to i + 1 when needed (the elements in
  // between are default values). A negative `i` stores nothing.
  void SetAtGrow(int i, ARG_TYPE v) {
    if (i < 0) return;
    TYPE value(v);  // `v` may refer into the array
    if (i >= GetSize()) m_aItems.resize(static_cast<std::size_t>(i) + 1);
    m_aItems[static_cast<std::size_t>(i)] = std::move(value);
  }
  // Inserts `n` copies of `v` at `i`; an `i` beyond the count first pads with
  // default values. Negative `i` or `n` insert nothing.
  void InsertAt(int i, ARG_TYPE v, int n = 1) {
    if (i < 0 || n <= 0) return;
    TYPE value(v);
    PadTo(i);
    m_aItems.insert(m_aItems.begin() + i, static_cast<std::size_t>(n), value);
  }
  // Inserts the elements of `pOther` (which may be this array) at `i`.
  void InsertAt(int i, const CArray* pOther) {
    if (!pOther || pOther->IsEmpty() || i < 0) return;
    const std::vector<TYPE> items = pOther->m_aItems;
    PadTo(i);
    m_aItems.insert(m_aItems.begin() + i, items.begin(), items.end());
  }
  // Removes `n` elements from `i` on; a range past the count is cut there.
  void RemoveAt(int i, int n = 1) {
    if (i < 0 || n <= 0 || i >= GetSize()) return;
    const auto first = m_aItems.begin() + i;
    m_aItems.erase(first, first + std::min(n, GetSize() - i));
  }
  // Appends the elements of `src` (which may be this array); returns the
  // index of the first one.
  int Append(const CArray& src) {
    const int at = GetSize();
    const std::vector<TYPE> items = src.m_aItems;
    m_aItems.insert(m_aItems.end(), items.begin(), items.end());
    return at;
  }
  // Makes this array hold copies of the elements of `src`.
  void Copy(const CArray& src) {
    if (&src != this) m_aItems = src.m_aItems;
  }

 private:
  void PadTo(int n) {
    if (n > GetSize()) m_aItems.resize(static_cast<std::size_t>(n));
  }

  std::vector<TYPE> m_aItems;
};

}  // namespace karvel
