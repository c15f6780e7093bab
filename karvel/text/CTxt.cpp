#include "karvel/text/CTxt.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <string>

#include "karvel/base/Log.h"
#include "karvel/compat/StringTable.h"
#include "karvel/platform/Memory.h"
#include "karvel/platform/MessageFormat.h"
#include "karvel/platform/SysError.h"

namespace karvel {
namespace {

constexpr std::uintptr_t kFreedHeapPattern = 0xFEEEFEEEu;
constexpr int kFormatScratch = 100001;  // 100,000 characters and the terminator
constexpr int kSysMsgBuffer = 1000;

// Frees scratch buffers of the ordinary heap when they go out of scope.
struct HeapDeleter {
  void operator()(char* p) const { platform::HeapFree(p); }
};
using HeapChars = std::unique_ptr<char, HeapDeleter>;

}  // namespace

CTxt::CTxt() { Reset(); }

CTxt::CTxt(const char* p) {
  Reset();
  if (p) SetTxt(p);
}

CTxt::CTxt(const CTxt& src) {
  Reset();
  if (src.m_pData) SetTxt(src.m_pData);
}

CTxt::~CTxt() { ReleaseBuffer(); }

void CTxt::Reset() {
  m_pData = nullptr;
  m_nLength = 0;
  m_nAlloc = 0;
}

void CTxt::Empty() { ReleaseBuffer(); }

void CTxt::ReleaseBuffer() {
  if (!m_pData) return;
  if (reinterpret_cast<std::uintptr_t>(m_pData) != kFreedHeapPattern) platform::TaskFree(m_pData);
  Reset();
}

void CTxt::Shutdown() {}

void CTxt::Grow(long long need) {
  if (need <= m_nAlloc) return;
  if (need > std::numeric_limits<int>::max()) throw std::bad_alloc();
  // Growing in place keeps the exact-fit sizes cheap: the allocator can often
  // extend the block instead of copying it.
  void* p = platform::TaskRealloc(m_pData, static_cast<std::size_t>(need));
  if (!p) throw std::bad_alloc();
  m_pData = static_cast<char*>(p);
  m_nAlloc = static_cast<int>(need);
}

void CTxt::SetTxt(const char* p) {
  if (!p) {
    ReleaseBuffer();
    return;
  }
  const std::size_t n = std::strlen(p);
  if (n > static_cast<std::size_t>(std::numeric_limits<int>::max() - 2)) throw std::bad_alloc();
  const int need = static_cast<int>(n) + 2;
  if (!m_pData || m_nAlloc < need) {
    // `p` cannot point into a buffer that is too small for it, so the old
    // buffer can go before the copy.
    char* fresh = static_cast<char*>(platform::TaskAlloc(static_cast<std::size_t>(need)));
    if (!fresh) throw std::bad_alloc();
    std::memcpy(fresh, p, n + 1);
    ReleaseBuffer();
    m_pData = fresh;
    m_nAlloc = need;
  } else {
    std::memmove(m_pData, p, n + 1);
  }
  m_nLength = static_cast<int>(n);
}

const CTxt& CTxt::operator=(const char* p) {
  SetTxt(p);
  return *this;
}

// NOLINTNEXTLINE(bugprone-unhandled-self-assignment): the own buffer is never copied
const CTxt& CTxt::operator=(const CTxt& src) {
  if (src.m_pData && src.m_pData != m_pData) SetTxt(src.m_pData);
  return *this;
}

void CTxt::SetTxtFixLen(const char* p, int width) {
  if (width < 0) width = 0;
  Format("%-*.*s", width, width, p ? p : "");
  TrimRight(' ');
}

int CTxt::FillChar(char ch, int n) {
  if (n < 1) n = 1;
  if (n > std::numeric_limits<int>::max() - 2) throw std::bad_alloc();
  // A zero byte ends the text: the result is then the empty text.
  SetTxt(ch == 0 ? "" : std::string(static_cast<std::size_t>(n), ch).c_str());
  return m_nLength;
}

int CTxt::AddTxt(const char* p) {
  const std::size_t n = std::strlen(p);
  const long long need = static_cast<long long>(m_nLength) + static_cast<long long>(n) + 2;
  if (need > m_nAlloc) {
    // `p` may be this text's own buffer, which the growth may move.
    const auto at = reinterpret_cast<std::uintptr_t>(p);
    const auto base = reinterpret_cast<std::uintptr_t>(m_pData);
    const bool own = m_pData && at >= base && at < base + static_cast<std::uintptr_t>(m_nAlloc);
    const std::ptrdiff_t offset = own ? p - m_pData : 0;
    Grow(need);
    if (own) p = m_pData + offset;
  }
  std::memmove(m_pData + m_nLength, p, n);
  m_nLength = static_cast<int>(need - 2);
  m_pData[m_nLength] = 0;
  return m_nLength;
}

const CTxt& CTxt::operator+=(const char* p) {
  AddTxt(p);
  return *this;
}

int CTxt::Add(char ch) {
  const long long need = static_cast<long long>(m_nLength) + 3;
  if (need > m_nAlloc) Grow(need);
  m_pData[m_nLength++] = ch;
  m_pData[m_nLength] = 0;
  return m_nLength;
}

CTxt::operator const char*() const {
  if (!m_pData) const_cast<CTxt*>(this)->MakeEmpty();
  return m_pData;
}

void CTxt::MakeLength(int n) {
  if (n < 0 || n >= m_nLength) return;
  m_nLength = n;
  m_pData[n] = 0;
}

void CTxt::MakeFixedLength(int n) {
  if (n < 0 || n == m_nLength) return;
  if (n < m_nLength) {
    MakeLength(n);
    return;
  }
  CTxt blanks;
  blanks.FillChar(' ', n - m_nLength);
  AddTxt(blanks.m_pData);
}

void CTxt::MakeEmpty() {
  if (m_pData) {
    m_nLength = 0;
    m_pData[0] = 0;
  } else {
    SetTxt("");
  }
}

int CTxt::TrimRight(char ch) {
  int removed = 0;
  while (m_nLength > 0 && m_pData[m_nLength - 1] == ch) {
    --m_nLength;
    ++removed;
  }
  if (removed) m_pData[m_nLength] = 0;
  return removed;
}

void CTxt::Format(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  FormatV(fmt, args);
  va_end(args);
}

void CTxt::Format(unsigned int nID, ...) {
  const char* fmt = LoadModuleString(nID);
  if (!fmt) {
    MakeEmpty();
    return;
  }
  va_list args;
  va_start(args, nID);
  FormatV(fmt, args);
  va_end(args);
}

void CTxt::FormatV(const char* fmt, va_list args) {
  HeapChars scratch(static_cast<char*>(platform::HeapAlloc(kFormatScratch)));
  if (!scratch) throw std::bad_alloc();
  va_list ap;
  va_copy(ap, args);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  const int n = fmt ? std::vsnprintf(scratch.get(), kFormatScratch, fmt, ap) : -1;
#pragma GCC diagnostic pop
  va_end(ap);
  if (n < 0) scratch.get()[0] = 0;  // the bounded formatter always terminates otherwise
  if (n >= kFormatScratch) LogCut("CTxt::Format", kFormatScratch - 1);
  SetTxt(scratch.get());
}

void CTxt::FormatMessageV(const char* fmt, va_list args) {
  std::string out;
  if (!platform::FormatInserts(fmt, args, out)) throw std::bad_alloc();
  SetTxt(out.c_str());
}

void CTxt::FormatMessageA(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  try {
    FormatMessageV(fmt, args);
  } catch (...) {
    va_end(args);
    throw;
  }
  va_end(args);
}

void CTxt::FormatMessageA(unsigned int nID, ...) {
  va_list args;
  va_start(args, nID);
  try {
    FormatMessageV(LoadModuleString(nID), args);
  } catch (...) {
    va_end(args);
    throw;
  }
  va_end(args);
}

int CTxt::GetSysErrMsg() {
  const int code = platform::LastError();
  std::string msg = platform::SystemMessage(code);
  if (msg.size() > kSysMsgBuffer - 1) msg.resize(kSysMsgBuffer - 1);
  ReleaseBuffer();
  if (!msg.empty()) SetTxt(msg.c_str());
  return m_nLength;
}

}  // namespace karvel
