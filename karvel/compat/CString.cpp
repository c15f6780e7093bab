/*
 * Implements the string on a std::string, translating the interface's ints and null pointers into
 * what that class accepts. OrEmpty replaces null pointers, Sub cuts ranges for Left, Right and
 * Mid, and Position turns "not found" into -1. GetBuffer and ReleaseBuffer work as a pair: between
 * them the length covers the whole buffer, not just the text.
 */
#include "karvel/compat/CString.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace karvel {
namespace {

const char* OrEmpty(const char* p) { return p ? p : ""; }

// Works on unsigned bytes and fixed ASCII ranges, so the result does not depend on the locale.
unsigned char Lower(unsigned char c) { return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c; }
unsigned char Upper(unsigned char c) { return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 32) : c; }

bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Cuts [first, first + n) to [0, size).
std::string Sub(const std::string& s, long long first, long long n) {
  const long long size = static_cast<long long>(s.size());
  // `first` is cut before `n`, whose limit depends on it. For "hello", first 3 and n 10 become 3
  // and 2, giving "lo"; a negative `first` becomes 0 without shortening `n`.
  first = std::clamp(first, 0LL, size);
  n = std::clamp(n, 0LL, size - first);
  return s.substr(static_cast<std::size_t>(first), static_cast<std::size_t>(n));
}

int Position(std::size_t pos) { return pos == std::string::npos ? -1 : static_cast<int>(pos); }

int Sign(int v) { return (v > 0) - (v < 0); }

}  // namespace

CString::CString(const char* p) : m_str(OrEmpty(p)) {}

CString::CString(const char* p, int n) {
  if (!p || n <= 0) return;
  // A terminator within the first `n` characters ends the text there; without one exactly `n` are
  // taken.
  const void* end = std::memchr(p, 0, static_cast<std::size_t>(n));
  m_str.assign(p, end ? static_cast<const char*>(end) - p : n);
}

CString::CString(char ch, int n) : m_str(static_cast<std::size_t>(std::max(n, 0)), ch) {}

CString& CString::operator=(const char* p) {
  m_str.assign(OrEmpty(p));  // `p` may point into this string
  return *this;
}

CString& CString::operator+=(const char* p) {
  m_str.append(OrEmpty(p));
  return *this;
}

CString& CString::operator+=(const CString& s) {
  m_str.append(s.m_str);
  return *this;
}

CString& CString::operator+=(char ch) {
  m_str.push_back(ch);
  return *this;
}

char* CString::GetBuffer(int n) {
  // Only grows. The added characters are zero bytes, so ReleaseBuffer(-1) still finds the end of
  // the old text when nothing was written.
  if (n > GetLength()) m_str.resize(static_cast<std::size_t>(n));
  return m_str.data();
}

void CString::ReleaseBuffer(int n) {
  // Every negative `n` measures the text; one at or above the current length changes nothing.
  if (n < 0)
    m_str.resize(std::strlen(m_str.c_str()));
  else if (n < GetLength())
    m_str.resize(static_cast<std::size_t>(n));
}

void CString::Format(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  FormatV(fmt, args);
  va_end(args);
}

void CString::FormatV(const char* fmt, va_list args) {
  if (!fmt) {
    m_str.clear();
    return;
  }
  va_list measure;
  // A va_list can be walked only once, so the measuring pass uses a copy and leaves `args` for the
  // writing pass.
  va_copy(measure, args);
  const int n = std::vsnprintf(nullptr, 0, fmt, measure);
  va_end(measure);
  if (n < 0) {
    m_str.clear();
    return;
  }
  // Formatted into a string of its own: the arguments may point into this one.
  std::string out(static_cast<std::size_t>(n), '\0');
  // The extra 1 is for the terminator, which lands on the one std::string already keeps after its
  // last character.
  std::vsnprintf(out.data(), out.size() + 1, fmt, args);
  m_str = std::move(out);
}

CString CString::Left(int n) const { return CString(Sub(m_str, 0, n)); }

CString CString::Right(int n) const {
  // Cut before the subtraction below, so the start stays between 0 and the length: Right(2) of
  // "hello" starts at 3.
  n = std::clamp(n, 0, GetLength());
  return CString(Sub(m_str, GetLength() - n, n));
}

CString CString::Mid(int first) const { return CString(Sub(m_str, first, GetLength())); }

CString CString::Mid(int first, int n) const { return CString(Sub(m_str, first, n)); }

int CString::Find(char ch, int start) const {
  if (start < 0) start = 0;
  return Position(m_str.find(ch, static_cast<std::size_t>(start)));
}

int CString::Find(const char* sub, int start) const {
  if (start < 0) start = 0;
  if (start > GetLength()) return -1;
  // An empty or null `sub` is found at `start` itself.
  return Position(m_str.find(OrEmpty(sub), static_cast<std::size_t>(start)));
}

int CString::ReverseFind(char ch) const { return Position(m_str.rfind(ch)); }

void CString::MakeUpper() {
  for (char& c : m_str) c = static_cast<char>(Upper(static_cast<unsigned char>(c)));
}

void CString::MakeLower() {
  for (char& c : m_str) c = static_cast<char>(Lower(static_cast<unsigned char>(c)));
}

void CString::TrimLeft() { m_str.erase(m_str.begin(), std::find_if_not(m_str.begin(), m_str.end(), IsBlank)); }

// base() points just past the last non-blank character: 2 for "ab  ", so the two blanks go. In an
// all-blank string it is the beginning, and everything goes.
void CString::TrimRight() { m_str.erase(std::find_if_not(m_str.rbegin(), m_str.rend(), IsBlank).base(), m_str.end()); }

// With nothing but `ch` in the string the search gives npos, which as a count erases it all.
void CString::TrimLeft(char ch) { m_str.erase(0, m_str.find_first_not_of(ch)); }

void CString::TrimRight(char ch) {
  const std::size_t keep = m_str.find_last_not_of(ch);
  m_str.erase(keep == std::string::npos ? 0 : keep + 1);
}

int CString::Compare(const char* p) const { return Sign(std::strcmp(m_str.c_str(), OrEmpty(p))); }

int CString::CompareNoCase(const char* p) const {
  const auto* a = reinterpret_cast<const unsigned char*>(m_str.c_str());
  const auto* b = reinterpret_cast<const unsigned char*>(OrEmpty(p));
  for (;; ++a, ++b) {
    // Lower case decides where the characters between Z and a sort: '_' (95) comes before 'A',
    // which counts as 97.
    const int d = Lower(*a) - Lower(*b);
    // When the bytes match and `a` has ended, `b` has ended too, so neither pointer passes its
    // terminator.
    if (d != 0 || *a == 0) return Sign(d);
  }
}

// In these operators the std::string sum goes to the private constructor, which moves it in
// instead of copying the text again.
CString operator+(const CString& a, const CString& b) { return CString(a.m_str + b.m_str); }
CString operator+(const CString& a, const char* b) { return CString(a.m_str + OrEmpty(b)); }
CString operator+(const char* a, const CString& b) { return CString(OrEmpty(a) + b.m_str); }
CString operator+(const CString& a, char b) { return CString(a.m_str + b); }
CString operator+(char a, const CString& b) { return CString(a + b.m_str); }

}  // namespace karvel
