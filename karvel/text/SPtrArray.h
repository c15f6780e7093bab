// SPtrArray: the growable array of untyped pointers under every list of the
// library. Typed lists wrap it in CTypedPtrArray<SPtrArray, T*>.
//
// The array owns nothing: it stores, moves and forgets pointers, and whoever
// filled it deletes the objects. Copying is explicit (Copy, Append); copy
// construction and assignment are not available, since two arrays sharing one
// storage block would free it twice.
//
// Storage rules that callers may rely on:
//  - 0 <= m_nCount <= m_nMaxCount; m_ppItems is null exactly when
//    m_nMaxCount is 0. Storage comes from the ordinary heap.
//  - SetSize only makes room and never changes the count, except that a size
//    of 0 empties the array and frees its storage.
//  - The first allocation holds m_nInitCount slots (10 after construction, or
//    more when the first request is larger). A full array grows by
//    m_nGrowBy slots, or when that is not above 0 by a quarter of its
//    capacity, at least 4 and at most 1024: 10, 14, 18, 22, 27, 33, 41 ...
//  - A slot that enters the array without being written reads as null.
//
// Failures: when storage cannot be obtained (out of memory, or a size beyond
// what a 32-bit count and the address space can hold) the array is left
// unchanged; SetSize, Add and Append return -1 then. Negative sizes, counts and
// indices are refused the same way (see each operation). The element
// accessors do not test their index: the caller keeps 0 <= i < GetSize().
#pragma once

#include "karvel/Export.h"
#include "karvel/compat/CObject.h"

namespace karvel {

class KARVEL_API SPtrArray : public CObject {
  KARVEL_DECLARE_DYNAMIC(SPtrArray)

 public:
  // No storage, count 0, capacity 0, automatic grow step, first allocation 10.
  SPtrArray();
  // Frees the storage; the pointed-to objects are left alone.
  ~SPtrArray() override;
  SPtrArray(const SPtrArray&) = delete;
  SPtrArray& operator=(const SPtrArray&) = delete;

  void Serialize(CArchive& ar) override;
  void AssertValid() const override;
  void Dump(CDumpContext& dc) const override;

  // --- Size and capacity --------------------------------------------------
  // `nGrowBy` other than -1 becomes the grow step (0 or below: automatic);
  // `nInitCount` above 0 becomes the size of the first allocation. Existing
  // storage is not touched.
  void SetSizeInit(int nInitCount, int nGrowBy);
  // Makes room for `n` elements without changing the count; 0 frees the
  // storage and empties the array. Returns 0, or -1 (array unchanged) when
  // storage cannot be obtained or `n` is negative.
  int SetSize(int n);
  int GetSize() const { return m_nCount; }
  // The count - 1 (-1 for an empty array).
  int GetUpperBound() const { return m_nCount - 1; }
  // SetSize(0): no elements, no storage; the grow step and first allocation stay.
  void RemoveAll();
  // Moves the elements into storage of exactly the count's size (none for an
  // empty array). When the smaller block cannot be had the array stays as it is.
  void FreeExtra();
  // Forgets the storage without freeing it and resets every member to the
  // values after construction. For use after a byte-wise copy of an object
  // holding an array, or once the storage was taken over through GetRawData.
  void DropData();

  // --- Element access (no index checks: 0 <= i < GetSize()) --------------
  void* GetAt(int i) const { return m_ppItems[i]; }
  void* operator[](int i) const { return m_ppItems[i]; }
  void SetAt(int i, void* p) { m_ppItems[i] = p; }
  void*& ElementAt(int i) { return m_ppItems[i]; }
  void*& operator[](int i) { return m_ppItems[i]; }
  // The storage itself; null when the array has none.
  void** GetData() { return m_ppItems; }
  const void** GetData() const { return const_cast<const void**>(m_ppItems); }
  void** GetRawData() { return m_ppItems; }

  // --- Adding and removing ------------------------------------------------
  // Appends `p`; returns its index (the old count), or -1 when the array
  // cannot grow (nothing is stored then).
  int Add(void* p) {
    if (m_nCount < m_nMaxCount) {  // room left: the common case, kept inline
      m_ppItems[m_nCount] = p;
      return m_nCount++;
    }
    return AddGrowing(p);
  }
  // Stores `p` at `i`, growing the storage when `i` is at or beyond the
  // capacity; when `i` is at or beyond the count the count becomes i + 1 and
  // the slots in between read as null. A negative `i`, or storage that cannot
  // be obtained, stores nothing.
  void SetAtGrow(int i, void* p);
  // Inserts `n` copies of `p` at `i`. Below the count the elements from `i`
  // on move up by `n`; at or beyond it the count becomes i + n and the slots
  // in between read as null. Negative `i` or `n`, or storage that cannot be
  // obtained, leave the array unchanged.
  void InsertAt(int i, void* p, int n);
  // Inserts the elements of `pOther` (which may be this array) at `i`, in
  // order; nothing for a null or empty `pOther`. Fails as InsertAt above.
  void InsertAt(int i, SPtrArray* pOther);
  // Removes `n` elements from `i` on; the elements behind them move down.
  // A range reaching past the count is cut at the count; a negative `i` or
  // `n`, or an `i` at or beyond the count, removes nothing.
  void RemoveAt(int i, int n);
  // Appends the elements of `src` (which may be this array); returns the
  // index of the first one (the old count), or -1 (array unchanged) when
  // storage cannot be obtained.
  int Append(const SPtrArray& src);
  // Makes this array hold the elements of `src`. When storage cannot be
  // obtained the array is left unchanged.
  void Copy(const SPtrArray& src);

  // --- Searching and sorting ----------------------------------------------
  // Index of the first element equal to `p`; -1 when there is none.
  int GetPtrIndex(void* p) const;
  // Sorts in place with qsort; `cmp` receives the addresses of two slots.
  // The order of elements that compare equal is unspecified.
  void Sort(int (*cmp)(const void*, const void*));
  // Makes `pTarget` hold this array's elements sorted as Sort would, leaving
  // this array unchanged. When the counts differ, `pTarget` is first emptied,
  // given this array's count as first allocation and grow step, and grown to
  // that count. A null `pTarget` does nothing; this array itself is sorted
  // in place. When `pTarget` cannot grow it is left empty.
  void SortInto(int (*cmp)(const void*, const void*), SPtrArray* pTarget);

  // --- Members ------------------------------------------------------------
  void** m_ppItems;
  int m_nCount;
  int m_nMaxCount;
  int m_nGrowBy;
  int m_nInitCount;

 private:
  // Makes room for `need` elements (not 0), a count computed in 64 bits so
  // that sums cannot wrap; -1 when it is beyond a 32-bit count or storage
  // cannot be obtained.
  int Reserve(long long need);
  // Add on full storage.
  int AddGrowing(void* p);
  // Raises the count to `n` (room made, n >= count); the new slots read null.
  void GrowCount(int n);
};

}  // namespace karvel
