#include "karvel/values/CDataValue.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <limits>
#include <new>
#include <utility>

#include "karvel/base/TextHelpers.h"
#include "karvel/compat/CString.h"
#include "karvel/datetime/CNVXDateTime.h"
#include "karvel/platform/Memory.h"
#include "karvel/text/CTxt.h"
#include "karvel/text/detail/NoCaseFinder.h"
#include "karvel/values/detail/NumberText.h"

namespace karvel {
namespace {

// -1, 0 or 1; NaN above every number and equal to another NaN.
int CompareNumbers(double a, double b) {
  const bool na = std::isnan(a), nb = std::isnan(b);
  if (na || nb) return na == nb ? 0 : (na ? 1 : -1);
  return a < b ? -1 : (a > b ? 1 : 0);
}

template <class T>
int Sign3(T a, T b) {
  return a < b ? -1 : (a > b ? 1 : 0);
}

}  // namespace

CDataValue::CDataValue(const CDataValue& src) { CopyFrom(src); }

CDataValue& CDataValue::operator=(const CDataValue& src) {
  if (this != &src) {
    CDataValue copy(src);
    *this = std::move(copy);
  }
  return *this;
}

CDataValue::CDataValue(CDataValue&& src) noexcept {
  std::memcpy(m_Val, src.m_Val, sizeof m_Val);
  m_wFlags = src.m_wFlags;
  m_wLen = src.m_wLen;
  std::memset(src.m_Val, 0, sizeof src.m_Val);
  src.m_wFlags = 0;
  src.m_wLen = 0;
}

CDataValue& CDataValue::operator=(CDataValue&& src) noexcept {
  if (this != &src) {
    ReleaseText();
    std::memcpy(m_Val, src.m_Val, sizeof m_Val);
    m_wFlags = src.m_wFlags;
    m_wLen = src.m_wLen;
    std::memset(src.m_Val, 0, sizeof src.m_Val);
    src.m_wFlags = 0;
    src.m_wLen = 0;
  }
  return *this;
}

void CDataValue::CopyFrom(const CDataValue& src) {
  std::memcpy(m_Val, src.m_Val, sizeof m_Val);
  m_wFlags = src.m_wFlags;
  m_wLen = src.m_wLen;
  if (!src.OwnsText()) return;
  const char* from = src.TextBuffer();
  if (!from) return;
  auto* p = static_cast<char*>(platform::TaskAlloc(std::size_t{m_wLen} + 1));
  if (!p) {
    m_wFlags = 0;  // nothing shared, nothing to free twice
    std::memset(m_Val, 0, sizeof m_Val);
    throw std::bad_alloc();
  }
  std::memcpy(p, from, m_wLen);
  p[m_wLen] = '\0';
  std::memcpy(m_Val, &p, sizeof p);
}

void CDataValue::FreeText() {
  platform::TaskFree(TextBuffer());
  char* none = nullptr;
  std::memcpy(m_Val, &none, sizeof none);
}

void CDataValue::SetColorVal(unsigned long c) {
  const auto v = static_cast<std::uint32_t>(c);
  Store(kFilled | kColor, &v, sizeof v);
}

void CDataValue::SetDT(const CNVXDateTime* dt) {
  if (!dt) {
    SetEmpty();
    return;
  }
  // `dt` may be this value's own bytes, which Store clears: copied first.
  const CNVXDateTime copy(*dt);
  Store(kFilled | kDate, nullptr, 0);
  // The date-time object lives in the value bytes (both are byte-aligned).
  new (m_Val) CNVXDateTime(copy);
}

void CDataValue::SetRange(float lo, float hi) {
  const float b[2] = {lo, hi};
  Store(kFilled | kFloatRange, b, sizeof b);
}

void CDataValue::SetRange(int lo, int hi) {
  const std::int32_t b[2] = {lo, hi};
  Store(kFilled | kIntRange, b, sizeof b);
}

int CDataValue::SetText(const char* text, int mode) {
  if (!text) {
    SetEmpty();
    return 0;
  }
  const std::size_t n = std::strlen(text);
  if (n <= sizeof m_Val) {
    unsigned char chars[sizeof m_Val] = {};
    // `text` may be this value's own characters; a short text of eight has no terminator.
    std::memcpy(chars, text, n);  // NOLINT(bugprone-not-null-terminated-result)
    Store(kFilled | kTextShort, chars, sizeof chars);
    m_wLen = static_cast<std::uint16_t>(n);
    return 0;
  }
  auto* p = static_cast<char*>(platform::TaskAlloc(n + 1));
  if (!p) throw std::bad_alloc();
  std::memcpy(p, text, n + 1);
  std::size_t len = n;
  if (mode == 1) {
    TrimQuotes(p, '"');
    len = static_cast<std::size_t>(TrimQuotes(p, '^'));
  }
  if (len > static_cast<std::size_t>(kMaxTextLength)) {
    platform::TaskFree(p);
    return -1;
  }
  Store(kFilled | kTextRam, &p, sizeof p);
  m_wLen = static_cast<std::uint16_t>(len);
  return 0;
}

void CDataValue::SetBulk(int on) {
  if (on)
    m_wFlags |= kBulk;
  else
    m_wFlags &= static_cast<std::uint16_t>(~kBulk);
}

void CDataValue::SetVal(const CDataValue* src, int mode) {
  if (!src || !src->IsFilled() || src == this) return;
  const std::uint16_t f = src->m_wFlags;
  if (src->IsRange()) {
    if (src->IsFloat())
      SetRange(src->GetFloatValMin(), src->GetFloatValMax());
    else
      SetRange(src->GetIntValMin(), src->GetIntValMax());
  } else if (src->IsFloat()) {
    SetFloatVal(src->Read<float>());
  } else if (src->IsText()) {
    std::string t;
    src->AppendText(t);
    SetText(t.c_str(), mode);
  } else if (f & kDate) {
    SetDT(src->GetDT());
  } else if (f & kColor) {
    SetColorVal(src->Read<std::uint32_t>());
  } else if (f & kDouble) {
    SetDoubleVal(src->Read<double>());
  } else if (f & kInt64) {
    SetInt64Val(src->Read<std::int64_t>());
  } else if (f & kPtr) {
    SetPtr(src->Read<void*>());
  } else {
    int v = 0;
    src->GetIntVal(&v);
    SetIntVal(v);
  }
}

int CDataValue::IsInRange(int v) const {
  if (!IsRange() || !(m_wFlags & kIntRange)) return 0;
  return Read<std::int32_t>() <= v && v <= Read<std::int32_t>(4) ? 1 : 0;
}

int CDataValue::IsInRange(float v) const {
  if (!IsRange() || !(m_wFlags & kFloatRange)) return 0;
  return Read<float>() <= v && v <= Read<float>(4) ? 1 : 0;
}

int CDataValue::GetIntVal(int* out) const {
  if (!IsFilled()) return 0;
  if (m_wFlags & kInt) {
    if (out) *out = Read<std::int32_t>();
    return 1;
  }
  const double d = (m_wFlags & kDouble) ? Read<double>() : GetFloatVal();
  if (!(m_wFlags & kDouble) && static_cast<float>(d) == kNoValue) return 0;
  // Outside the int range (and NaN) the cut has no meaning.
  if (!(d > static_cast<double>(INT_MIN) - 1.0 && d < static_cast<double>(INT_MAX) + 1.0)) return 0;
  if (out) *out = static_cast<int>(d);
  return 1;
}

int CDataValue::GetInt64Val(std::int64_t* out) const {
  if (!IsFilled()) return 0;
  if (m_wFlags & kInt64) {
    if (out) *out = Read<std::int64_t>();
    return 1;
  }
  int v = 0;
  if (!GetIntVal(&v)) return 0;
  if (out) *out = v;
  return 1;
}

double CDataValue::GetDoubleVal() const {
  if (!IsFilled()) return kNoValue;
  if (m_wFlags & kInt) return static_cast<double>(Read<std::uint32_t>());
  if (m_wFlags & kDate) {
    const CNVXDateTime* dt = GetDT();
    return dt->m_nHour * 10000.0 + dt->m_nMin * 100.0 + dt->m_nSec;
  }
  if (m_wFlags & kDouble) return Read<double>();
  if (IsFloat()) return Read<float>();
  return kNoValue;
}

float CDataValue::GetFloatVal() const {
  const double d = GetDoubleVal();
  if (d > std::numeric_limits<float>::max()) return std::numeric_limits<float>::infinity();
  if (d < -std::numeric_limits<float>::max()) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(d);
}

int CDataValue::GetIntValMin() const {
  return IsFilled() && IsRange() && (m_wFlags & kIntRange) ? Read<std::int32_t>() : kNoInt;
}

int CDataValue::GetIntValMax() const {
  return IsFilled() && IsRange() && (m_wFlags & kIntRange) ? Read<std::int32_t>(4) : kNoInt;
}

float CDataValue::GetFloatValMin() const {
  return IsFilled() && IsRange() && (m_wFlags & kFloatRange) ? Read<float>() : kNoValue;
}

float CDataValue::GetFloatValMax() const {
  return IsFilled() && IsRange() && (m_wFlags & kFloatRange) ? Read<float>(4) : kNoValue;
}

const char* CDataValue::GetValTxtPtr() const {
  if (!IsFilled()) return nullptr;
  if (m_wFlags & kTextRam) return TextBuffer();
  if (m_wFlags & kTextShort) return reinterpret_cast<const char*>(m_Val);
  return nullptr;
}

void* CDataValue::GetValPtr() const { return IsFilled() && (m_wFlags & kPtr) ? Read<void*>() : nullptr; }

CNVXDateTime* CDataValue::GetDT() {
  return IsFilled() && (m_wFlags & kDate) ? std::launder(reinterpret_cast<CNVXDateTime*>(m_Val)) : nullptr;
}

const CNVXDateTime* CDataValue::GetDT() const { return const_cast<CDataValue*>(this)->GetDT(); }

void CDataValue::AppendText(std::string& out) const {
  if (const char* p = GetValTxtPtr()) out.append(p, m_wLen);
}

namespace {

void AppendRange(std::string& out, const CDataValue& v) {
  out += '~';
  if (v.m_wFlags & CDataValue::kFloatRange) {
    detail::AppendShortFloat(out, v.GetFloatValMin());
    out += '~';
    detail::AppendShortFloat(out, v.GetFloatValMax());
  } else {
    detail::AppendInt(out, v.GetIntValMin());
    out += '~';
    detail::AppendInt(out, v.GetIntValMax());
  }
}

std::string ValueText(const CDataValue& v) {
  std::string out;
  const std::uint16_t f = v.m_wFlags;
  if (!v.IsFilled()) return out;
  if (v.IsText()) {
    if (const char* p = v.GetValTxtPtr()) out.append(p, v.m_wLen);
  } else if (f & CDataValue::kInt) {
    int i = 0;
    v.GetIntVal(&i);
    detail::AppendUnsigned(out, static_cast<std::uint32_t>(i));
  } else if (v.IsRange()) {
    AppendRange(out, v);
  } else if (f & CDataValue::kDate) {
    CTxt t;
    v.GetDT()->GetTxt(t, 9);
    out = static_cast<const char*>(t);
  } else if (f & CDataValue::kInt64) {
    std::int64_t i = 0;
    v.GetInt64Val(&i);
    detail::AppendInt64(out, i);
  } else if (f & CDataValue::kColor) {
    std::uint32_t c = 0;
    std::memcpy(&c, v.m_Val, sizeof c);
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08X", static_cast<unsigned>(c));
    out = buf;
  } else if (f & CDataValue::kPtr) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%p", v.GetValPtr());
    out = buf;
  } else if (v.GetDoubleVal() != static_cast<double>(CDataValue::kNoValue)) {
    detail::AppendShortFloat(out, v.GetDoubleVal());
  } else {
    out = "Empty";
  }
  return out;
}

}  // namespace

void CDataValue::GetValTxt(CString& s) const { s = ValueText(*this).c_str(); }

void CDataValue::GetValTxt(CTxt& t) const {
  const std::string s = ValueText(*this);
  t.Empty();
  if (!s.empty()) t.SetTxt(s.c_str());
}

int CDataValue::Compare(const CDataValue* other) const {
  static const CDataValue kUnfilled;
  const CDataValue& o = other ? *other : kUnfilled;
  if (!IsFilled()) return 0;
  if (IsFloat() || (m_wFlags & kDouble)) return CompareNumbers(GetDoubleVal(), o.GetDoubleVal());
  if (m_wFlags & kDate) return GetDT()->Compare(o.GetDT(), 6);
  if (m_wFlags & kInt64) {
    std::int64_t a = 0, b = 0;
    GetInt64Val(&a);
    o.GetInt64Val(&b);
    return Sign3(a, b);
  }
  if (IsText()) {
    const std::string a = ValueText(*this), b = ValueText(o);
    return CompareLower(a.c_str(), b.c_str());
  }
  int a = 0, b = 0;
  GetIntVal(&a);
  o.GetIntVal(&b);
  return Sign3(a, b);
}

int CDataValue::IsEqual(const CNVXDateTime* dt, int level) const {
  const CNVXDateTime* mine = GetDT();
  return mine && dt && mine->Compare(dt, level) == 0 ? 1 : 0;
}

int CDataValue::IsEqual(double x) const {
  if (!IsFilled()) return 0;
  return ((m_wFlags & kDouble) ? Read<double>() : GetDoubleVal()) == x ? 1 : 0;
}

int CDataValue::IsEqual(float x) const {
  if (!IsFilled()) return 0;
  return (IsFloat() ? Read<float>() : GetFloatVal()) == x ? 1 : 0;
}

int CDataValue::IsEqual(unsigned long x) const {
  if (!IsFilled() || !(m_wFlags & kInt)) return 0;
  // The int's 32 bits against the low 32 bits of x: -5 passed as unsigned
  // long matches a stored -5 whether that type has 32 or 64 bits.
  return Read<std::uint32_t>() == static_cast<std::uint32_t>(x) ? 1 : 0;
}

int CDataValue::IsEqual(const char* text) const {
  if (!text || !IsFilled() || !IsText()) return 0;
  const std::size_t n = std::strlen(text);
  if (n != m_wLen) return 0;
  const char* mine = GetValTxtPtr();
  for (std::size_t i = 0; i < n; ++i)
    if (FoldUpper(mine[i]) != FoldUpper(text[i])) return 0;
  return 1;
}

}  // namespace karvel
