// CDataValueSet: a named, growable array of data values.
//
// One column or row of a value table, or a free-standing list. Values are set
// by index or appended, read by index in any kind, found by content, ordered
// through the separate pointer array m_arrSort, and scanned for distinct
// values and their minimum and maximum.
//
// Storage: values 0 ... m_nCount - 1 are readable; values between those set
// stay unfilled; m_nAlloc >= m_nCount. The array is allocated in multiples of
// the step m_nGrow (1000 by default; a step below 1 counts as 1000): index
// 1000 of a new set gives 2000 values, index 4321 gives 5000. A growth is at
// least half of what is allocated, so appending n values costs O(n) in all.
// Growing moves the values (long texts included) into the new array; the
// set owns the array and, through the values, their long texts.
//
// m_arrSort holds pointers into the array, filled by the sorts. Any growth or
// release of the array empties it, so it never holds a stale pointer.
//
// Sorts order by a key of each value and then by position, so equal values
// keep their order and the result is the same on every build. Floats and
// doubles are totally ordered: -inf ... +inf, then every NaN. Values that are
// not dates (SortDate) or not point records (SortRngY) come after all others.
//
// Setters by index with a negative index do nothing. Allocation failure
// throws std::bad_alloc with the set unchanged. Every setter may be handed
// the set's own value, date or text (GetVal, GetValDT, a short text's
// characters): the source is copied before the array grows or is written.
#pragma once

#include <cstdint>

#include "karvel/Export.h"
#include "karvel/text/CTxt.h"
#include "karvel/text/SPtrArray.h"
#include "karvel/values/CDataValue.h"

namespace karvel {

class CNVXDateTime;

class KARVEL_API CDataValueSet {
 public:
  static constexpr int kDefaultGrow = 1000;

  // Empty name, empty sort array, no values.
  CDataValueSet();
  ~CDataValueSet();
  CDataValueSet(const CDataValueSet&) = delete;
  CDataValueSet& operator=(const CDataValueSet&) = delete;

  // --- Life and storage ---------------------------------------------------
  // Destroys every value (freeing the long texts they own) and the array, and
  // resets count, allocation, step (1000), text mode (1), minimum and maximum
  // (1e9) and the sort array. `mode` does not change the end state. The
  // name stays.
  void ReleaseData(int mode);
  // Makes `index` (>= 0) addressable, growing the array as described above.
  void SetRam(int index) {
    if (index >= m_nAlloc || !m_pValues) Grow(index);
  }
  int GetNumVal() const { return m_nCount; }

  // --- Setting and adding (by index; the Add form appends at m_nCount) -----
  void SetFloatVal(float v, int index) {
    if (CDataValue* d = Slot(index)) d->SetFloatVal(v);
  }
  void SetIntVal(int v, int index) {
    if (CDataValue* d = Slot(index)) d->SetIntVal(v);
  }
  void SetInt64Val(std::int64_t v, int index) {
    if (CDataValue* d = Slot(index)) d->SetInt64Val(v);
  }
  void SetDoubleVal(double v, int index) {
    if (CDataValue* d = Slot(index)) d->SetDoubleVal(v);
  }
  void SetPtr(void* p, int index) {
    if (CDataValue* d = Slot(index)) d->SetPtr(p);
  }
  void SetDTVal(const CNVXDateTime* dt, int index);
  // SetText(text, 0): stored as passed. 0; -1 for a negative index or a text
  // longer than 65535 characters (nothing stored, the count unchanged).
  int SetTxtVal(const char* text, int index);
  void SetEmpty(int index) {
    if (CDataValue* d = Slot(index)) d->SetEmpty();
  }
  // A copy of `v` with CDataValue::SetVal(v, m_nTxtMode).
  void SetVal(const CDataValue* v, int index);

  void AddFloatVal(float v) { SetFloatVal(v, m_nCount); }
  void AddIntVal(int v) { SetIntVal(v, m_nCount); }
  void AddInt64Val(std::int64_t v) { SetInt64Val(v, m_nCount); }
  void AddDoubleVal(double v) { SetDoubleVal(v, m_nCount); }
  void AddPtr(void* p) { SetPtr(p, m_nCount); }
  void AddDTVal(const CNVXDateTime* dt) { SetDTVal(dt, m_nCount); }
  int AddTxt(const char* text) { return SetTxtVal(text, m_nCount); }
  void AddEmpty() { SetEmpty(m_nCount); }
  void AddVal(const CDataValue* v) { SetVal(v, m_nCount); }

  // --- Reading by index (outside 0 ... m_nCount - 1: the result in brackets)
  CDataValue* GetVal(unsigned long index) const {  // (null)
    return index < static_cast<unsigned long>(m_nCount) ? m_pValues + index : nullptr;
  }
  float GetValFloat(unsigned long index) const;    // GetFloatVal (1e9)
  double GetValDouble(unsigned long index) const;  // GetDoubleVal (1e9)
  // With `out`: *out = 0, then the value's GetIntVal(out), 1 or 0 (0).
  // Without: the integer, 0 when the value holds none (0).
  int GetValInt(unsigned long index, int* out = nullptr) const;
  std::int64_t GetValInt64(unsigned long index, std::int64_t* out = nullptr) const;
  // `text` emptied, then the value's text; its length (-1, `text` empty).
  int GetValTxt(int index, CTxt& text) const;
  CNVXDateTime* GetValDT(unsigned long index) const;  // (null)
  void* GetValPtr(unsigned long index) const;         // (null)
  // -1 when the value reads 1e9; else it becomes old + `add` (a float), returned.
  float IncValFlt(int index, float add);
  // -1 when the value has no integer; else it becomes v + `add` (an int), returned.
  int IncValInt(int index, int add);

  // --- Finding (first from index 0 up; null or -1 when none) --------------
  CDataValue* FindValueByInt(unsigned long x) const;
  CDataValue* FindValueByFloat(float x) const;
  CDataValue* FindValueByDouble(double x) const;
  // Whole text, ignoring case.
  CDataValue* FindValueByText(const char* text) const;
  // A text whose first `n` characters equal those of `text` (case counts);
  // `n` 0 matches the first value of any kind.
  CDataValue* FindValueByTextSegment(const char* text, int n) const;
  // IsEqual(dt, level); `level` 0 or below searches from the last value down
  // comparing all six members, above 0 from the first up at that level.
  CDataValue* FindValueByDate(const CNVXDateTime* dt, int level) const;
  // The index of the value at address `v`.
  int FindValueByPtr(const CDataValue* v) const;
  // The position in m_arrSort of the first value equal to `x`.
  int FindSortValueByFloat(float x) const;

  // --- Ordering -------------------------------------------------------------
  // m_arrSort = the addresses of values 0 ... m_nCount - 1.
  void CopyToSortArray();
  void SortFlt();   // by GetFloatVal
  void SortDbl();   // by GetDoubleVal
  void SortInt();   // by GetIntVal (0 where it gives none)
  void SortDate();  // by the dates; values that are not dates last
  // A set of pointers to four floats (x, x low, x high, y): by y.
  void SortRngY();
  // Rewrites the array in the order of m_arrSort (copies with SetVal). The
  // new m_nCount; -1 when m_arrSort does not hold exactly m_nCount elements.
  int CopyFromSortArray();

  // --- Scanning ---------------------------------------------------------------
  // Clamps an index range to the values in use, in this order: a negative
  // `*to` becomes m_nCount - 1; a `*from`, then a `*to`, of m_nCount or more
  // becomes m_nCount - 1; a negative `*from`, then `*to`, becomes 0; when
  // `*to` < `*from` the two are swapped.
  void CheckRange(int* from, int* to) const;
  // m_fValMin, m_fValMax over the values in range that are not 1e9 (1e9 when
  // none). 0.
  int GetMinMax(int from, int to);
  // Copies of the smallest and largest filled value (by Compare) into
  // `minVal` and `maxVal`, and the values into `out` when it is given and
  // empty. Returns the number of filled values visited.
  int GetMinMaxTime(CDataValueSet* out, CDataValue* minVal, CDataValue* maxVal, int from, int to) const;
  // Appends to `out` the first float of each run of equal consecutive ones.
  // `out` may be this set: the values it held at the call are scanned.
  int CalcValueVariationsFltSort(CDataValueSet* out) const;
  // Appends to `out` each distinct float once, in order of first appearance
  // (`out` may be this set, as above).
  int CalcValueVariationsFltNoSort(CDataValueSet* out) const;

  // --- Members ------------------------------------------------------------
  CTxt m_txtName;
  CDataValue* m_pValues = nullptr;
  SPtrArray m_arrSort;
  int m_nCount = 0;
  int m_nAlloc = 0;
  int m_nGrow = kDefaultGrow;
  float m_fValMax = CDataValue::kNoValue;
  float m_fValMin = CDataValue::kNoValue;
  int m_nTxtMode = 1;

 private:
  // SetRam(index) and the count raised past `index`; null for a negative index.
  CDataValue* Slot(int index) {
    if (index < 0) return nullptr;
    SetRam(index);
    if (m_nCount <= index) m_nCount = index + 1;
    return m_pValues + index;
  }
  void Grow(int index);
  // True when `p` points into the value array, which a growth frees.
  bool InStorage(const void* p) const;
  // Fills m_arrSort ordered by `key` of each value, then by position.
  template <class KeyFn>
  void SortBy(KeyFn key);
};

}  // namespace karvel
