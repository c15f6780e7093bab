// CTypedPtrArray<BASE, TYPE>: a pointer array BASE (SPtrArray or CPtrArray)
// whose elements are read and written as TYPE, an object pointer type. It
// only casts: storage, growth, failures and ownership are BASE's (the array
// never owns what its elements point to).
//
// ElementAt and operator[] hand out a TYPE& over the base's void* slot; this
// relies on every object pointer having the same representation as void*, as
// on every platform the library builds for.
#pragma once

#include <type_traits>

namespace karvel {

template <class BASE, class TYPE>
class CTypedPtrArray : public BASE {
  static_assert(std::is_pointer_v<TYPE>, "CTypedPtrArray holds pointers");

 public:
  CTypedPtrArray() = default;

  TYPE GetAt(int i) const { return static_cast<TYPE>(BASE::GetAt(i)); }
  TYPE operator[](int i) const { return GetAt(i); }
  TYPE& ElementAt(int i) { return reinterpret_cast<TYPE&>(BASE::ElementAt(i)); }
  TYPE& operator[](int i) { return ElementAt(i); }
  TYPE* GetData() { return reinterpret_cast<TYPE*>(BASE::GetData()); }

  void SetAt(int i, TYPE p) { BASE::SetAt(i, p); }
  void SetAtGrow(int i, TYPE p) { BASE::SetAtGrow(i, p); }
  // The index of the new element, or what BASE reports on failure.
  int Add(TYPE p) { return BASE::Add(p); }
  void InsertAt(int i, TYPE p, int n = 1) { BASE::InsertAt(i, p, n); }
  void InsertAt(int i, CTypedPtrArray* pOther) { BASE::InsertAt(i, pOther); }
  int Append(const CTypedPtrArray& src) { return BASE::Append(src); }
  void Copy(const CTypedPtrArray& src) { BASE::Copy(src); }
};

}  // namespace karvel
