// CString: a small string value type with the framework's usual operations.
// Single-byte text; a null const char* reads as the empty string everywhere.
// Positions and lengths are ints; out-of-range arguments to Left, Mid, Right
// and Find are cut to the string (no failure, no overrun). The conversion to
// const char* never yields null; the pointer stays valid until the string
// changes. Out of memory throws std::bad_alloc.
#pragma once

#include <compare>
#include <cstdarg>
#include <string>
#include <utility>

#include "karvel/Export.h"
#include "karvel/compat/FormatCheck.h"

namespace karvel {

class KARVEL_API CString {
 public:
  CString() = default;
  CString(const char* p);  // NOLINT(google-explicit-constructor): strings convert freely
  // The first `n` characters of `p` (fewer when `p` ends first).
  CString(const char* p, int n);
  // `n` copies of `ch` (none for n <= 0).
  explicit CString(char ch, int n = 1);

  CString& operator=(const char* p);
  CString& operator+=(const char* p);
  CString& operator+=(const CString& s);
  CString& operator+=(char ch);

  int GetLength() const { return static_cast<int>(m_str.size()); }
  bool IsEmpty() const { return m_str.empty(); }
  void Empty() { m_str.clear(); }
  operator const char*() const { return m_str.c_str(); }  // NOLINT(google-explicit-constructor)
  // No range checks: 0 <= i < GetLength().
  char GetAt(int i) const { return m_str[static_cast<std::size_t>(i)]; }
  char operator[](int i) const { return GetAt(i); }
  void SetAt(int i, char ch) { m_str[static_cast<std::size_t>(i)] = ch; }

  // A writable buffer of at least `n` characters plus the terminator, holding
  // the current text. Call ReleaseBuffer before using the string again.
  char* GetBuffer(int n);
  // Ends writing into the buffer: the length becomes `n` (cut to the buffer),
  // or with -1 the length of the zero-terminated text in the buffer.
  void ReleaseBuffer(int n = -1);

  // Replaces the text with the printf result. Bounded: the output is measured
  // first and never overruns; a format the C runtime rejects leaves an empty
  // string. The string may be among the arguments.
  void Format(const char* fmt, ...) KARVEL_PRINTF(2, 3);
  void FormatV(const char* fmt, va_list args) KARVEL_PRINTF(2, 0);

  // Sub-strings: the first `n`, the last `n`, or `n` (default: all) from `first`.
  CString Left(int n) const;
  CString Right(int n) const;
  CString Mid(int first) const;
  CString Mid(int first, int n) const;

  // Position of the first `ch` or `sub` at or after `start`; -1 when none.
  int Find(char ch, int start = 0) const;
  int Find(const char* sub, int start = 0) const;
  // Position of the last `ch`; -1 when none.
  int ReverseFind(char ch) const;

  // ASCII letters only; other bytes, including those of 128 and up, stay.
  void MakeUpper();
  void MakeLower();
  // Remove leading or trailing white space, or runs of `ch`.
  void TrimLeft();
  void TrimRight();
  void TrimLeft(char ch);
  void TrimRight(char ch);

  // Negative, 0 or positive as this string sorts before, equal to or after
  // `p`: byte-wise, or ignoring ASCII case (letters compared in lower case).
  int Compare(const char* p) const;
  int CompareNoCase(const char* p) const;

  friend bool operator==(const CString& a, const CString& b) { return a.m_str == b.m_str; }
  friend bool operator==(const CString& a, const char* b) { return a.Compare(b) == 0; }
  friend std::strong_ordering operator<=>(const CString& a, const CString& b) { return a.Compare(b) <=> 0; }
  friend std::strong_ordering operator<=>(const CString& a, const char* b) { return a.Compare(b) <=> 0; }

  friend CString operator+(const CString& a, const CString& b);
  friend CString operator+(const CString& a, const char* b);
  friend CString operator+(const char* a, const CString& b);
  friend CString operator+(const CString& a, char b);
  friend CString operator+(char a, const CString& b);

 private:
  explicit CString(std::string s) : m_str(std::move(s)) {}

  std::string m_str;
};

}  // namespace karvel
