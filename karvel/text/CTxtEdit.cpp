// CTxt: searching and editing.
//
// Every editing operation builds its result and then assigns it through
// AssignSpan, so length and terminator always agree afterwards and the text
// keeps its buffer when the result fits.
#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

#include "karvel/base/Fields.h"
#include "karvel/base/TextHelpers.h"
#include "karvel/compat/CStringArray.h"
#include "karvel/text/CTxt.h"
#include "karvel/text/detail/NoCaseFinder.h"

namespace karvel {
namespace {

constexpr int kFieldBuffer = 10000;  // one field of a placeholder list

// Membership table of the characters of a set; a null set is empty.
class CharSet {
 public:
  explicit CharSet(const char* set) {
    if (!set) return;
    for (; *set; ++set) m_in[static_cast<unsigned char>(*set)] = true;
  }
  bool operator()(char c) const { return m_in[static_cast<unsigned char>(c)]; }

 private:
  std::array<bool, 256> m_in{};
};

}  // namespace

void CTxt::AssignSpan(const char* p, std::size_t n) {
  if (n > static_cast<std::size_t>(INT_MAX - 2)) throw std::bad_alloc();
  const int need = static_cast<int>(n) + 2;
  if (!m_pData || m_nAlloc < need) {
    CTxt fresh;
    fresh.Grow(need);
    std::memcpy(fresh.m_pData, p, n);
    std::swap(m_pData, fresh.m_pData);
    std::swap(m_nAlloc, fresh.m_nAlloc);
  } else {
    std::memmove(m_pData, p, n);
  }
  m_pData[n] = 0;
  m_nLength = static_cast<int>(n);
}

// --- Finding -----------------------------------------------------------------

int CTxt::FindChar(char ch) const {
  if (IsEmpty()) return -1;
  const void* hit = std::memchr(m_pData, static_cast<unsigned char>(ch), static_cast<std::size_t>(m_nLength));
  return hit ? static_cast<int>(static_cast<const char*>(hit) - m_pData) : -2;
}

int CTxt::FindCharList(const char* set) const {
  if (IsEmpty()) return -1;
  const CharSet in(set);
  const char* end = m_pData + m_nLength;
  const char* begin = m_pData;
  const char* hit = std::find_if(begin, end, in);
  return hit == end ? -2 : static_cast<int>(hit - m_pData);
}

int CTxt::FindTextA(const char* str) const {
  if (!m_pData || !str) return -1;
  const std::string_view text(m_pData, static_cast<std::size_t>(m_nLength));
  const std::size_t at = NoCaseFinder(text, str).Find(0);
  return at == NoCaseFinder::npos ? -1 : static_cast<int>(at);
}

int CTxt::FindStringArray(CStringArray& arr, const char* str) {
  if (!str) return -1;
  for (int i = 0; i < arr.GetSize(); ++i)
    if (CompareText(arr.ElementAt(i), str, 1) == 0) return i;
  return -1;
}

// --- Inserting and replacing -----------------------------------------------

int CTxt::InsertAt(int pos, const char* str) {
  if (!str || !*str) return m_nLength;
  const int at = std::clamp(pos, 0, m_nLength);
  std::string out;
  out.reserve(static_cast<std::size_t>(m_nLength) + std::strlen(str));
  out.append(m_pData ? m_pData : "", static_cast<std::size_t>(at));
  out.append(str);
  if (m_pData) out.append(m_pData + at, static_cast<std::size_t>(m_nLength - at));
  AssignSpan(out.data(), out.size());
  return m_nLength;
}

int CTxt::InsertAt(int pos, char ch) {
  const char one[2] = {ch, 0};
  return InsertAt(pos, one);
}

int CTxt::Replace(char ch, char newCh) {
  if (IsEmpty()) return 0;
  int count = 0;
  int first = -1;
  for (int i = 0; i < m_nLength; ++i) {
    if (m_pData[i] != ch) continue;
    if (first < 0) first = i;
    m_pData[i] = newCh;
    ++count;
  }
  if (newCh == 0 && first >= 0) MakeLength(first);
  return count;
}

int CTxt::ReplaceInText(const char* find, const char* repl) {
  if (IsEmpty()) return -1;
  const std::size_t m = find ? std::strlen(find) : 0;
  if (m == 0) return m_nLength;
  const std::string_view with = repl ? std::string_view(repl) : std::string_view();
  const std::string_view text(m_pData, static_cast<std::size_t>(m_nLength));
  NoCaseFinder finder(text, find);
  std::size_t at = finder.Find(0);
  if (at == NoCaseFinder::npos) return m_nLength;
  std::string out;
  out.reserve(text.size());
  std::size_t from = 0;
  for (; at != NoCaseFinder::npos; at = finder.Find(from)) {
    out.append(text.substr(from, at - from));
    out.append(with);
    from = at + m;
  }
  out.append(text.substr(from));
  AssignSpan(out.data(), out.size());
  return m_nLength;
}

// --- Removing and extracting -------------------------------------------------

int CTxt::RemoveFromText(const char* find) { return ReplaceInText(find, nullptr); }

int CTxt::RemoveChar(char ch) {
  const char one[2] = {ch, 0};
  return ch ? RemoveCharList(one) : (IsEmpty() ? -1 : m_nLength);
}

int CTxt::RemoveCharList(const char* set) {
  if (IsEmpty()) return -1;
  const CharSet in(set);
  // The kept characters move down inside the buffer, so the result fits it.
  const int n = static_cast<int>(std::remove_if(m_pData, m_pData + m_nLength, in) - m_pData);
  MakeLength(n);
  return m_nLength;
}

int CTxt::ExtractChar(const char* set) {
  if (IsEmpty()) return -1;
  const CharSet in(set);
  const int n =
      static_cast<int>(std::remove_if(m_pData, m_pData + m_nLength, [&in](char c) { return !in(c); }) - m_pData);
  MakeLength(n);
  return m_nLength;
}

int CTxt::ExtractRange(int from, int to) {
  if (IsEmpty()) return -1;
  from = std::max(from, 1);
  if (from > m_nLength) return -2;
  if (to > m_nLength) return -3;
  if (to < from) return -4;
  AssignSpan(m_pData + from - 1, static_cast<std::size_t>(to) - static_cast<std::size_t>(from) + 1);
  return m_nLength;
}

int CTxt::RemoveRange(int start, int count) {
  if (start < 0) return -1;
  if (start >= m_nLength) return -2;
  if (count < 1) return -3;
  const int n = std::min(count, m_nLength - start);
  std::memmove(m_pData + start, m_pData + start + n, static_cast<std::size_t>(m_nLength - start - n));
  MakeLength(m_nLength - n);
  return m_nLength;
}

int CTxt::Trim(char ch) {
  if (IsEmpty()) return 0;
  TrimRight(ch);
  int lead = 0;
  while (lead < m_nLength && m_pData[lead] == ch) ++lead;
  if (lead) AssignSpan(m_pData + lead, static_cast<std::size_t>(m_nLength - lead));
  return m_nLength;
}

int CTxt::TrimNum(int withBrackets) {
  if (!m_pData) return 0;
  ExtractChar(withBrackets ? "0123456789.E+-()" : "0123456789.E+-");
  return m_nLength;
}

// --- Letter case ---------------------------------------------------------------

void CTxt::MakeUpper() {
  std::for_each(m_pData, m_pData + (IsEmpty() ? 0 : m_nLength), [](char& c) { c = FoldUpper(c); });
}

void CTxt::MakeLower() {
  std::for_each(m_pData, m_pData + (IsEmpty() ? 0 : m_nLength), [](char& c) { c = FoldLower(c); });
}

// --- Fields and templates ------------------------------------------------------

int CTxt::GetField(const char* src, char delim, int trimFlag) {
  if (!src) {
    ReleaseBuffer();
    return 0;
  }
  const char* end = delim ? std::strchr(src, delim) : nullptr;
  std::size_t n = end ? static_cast<std::size_t>(end - src) : std::strlen(src);
  if (trimFlag == 1)
    while (n > 0 && src[n - 1] == ' ') --n;
  if (n == 0) {
    ReleaseBuffer();
    return 0;
  }
  // `src` may be this text's own buffer: copy before assigning.
  const std::string piece(src, n);
  AssignSpan(piece.data(), n);
  return m_nLength;
}

int CTxt::FillPlaceHolder(const char* fields, int allowMissing, char delim) {
  const int n = fields ? FieldCount(fields, delim) : 0;
  if (n <= 0) return -1;
  if (IsEmpty()) return -2;
  std::string out;
  out.reserve(static_cast<std::size_t>(m_nLength));
  std::string field(kFieldBuffer, '\0');
  for (int i = 0; i < m_nLength;) {
    const char c = m_pData[i++];
    if (c != '@') {
      out.push_back(c);
      continue;
    }
    if (i >= m_nLength || m_pData[i] < '0' || m_pData[i] > '9') return -3;
    long long k = 0;
    for (; i < m_nLength && m_pData[i] >= '0' && m_pData[i] <= '9'; ++i)
      k = std::min<long long>(k * 10 + (m_pData[i] - '0'), INT_MAX + 1LL);
    if (k < 1 || k > n) {
      if (!allowMissing) return -4;
      continue;
    }
    const int got = strfld(fields, delim, static_cast<int>(k), static_cast<int>(k), field.data(), kFieldBuffer);
    if (got <= 0 && !allowMissing) return -4;
    out.append(field.data(), static_cast<std::size_t>(std::max(got, 0)));
  }
  AssignSpan(out.data(), out.size());
  return 0;
}

}  // namespace karvel
