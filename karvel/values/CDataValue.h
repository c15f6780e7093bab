// CDataValue: one typed value in twelve bytes.
//
// Layout (fixed, checked below): eight value bytes m_Val, the flag bits
// m_wFlags, the text length m_wLen. The value bytes are only ever read and
// written with memcpy, so a value may sit at any 2-byte aligned address (the
// value set keeps them packed at a 12-byte stride). Readings of m_Val:
//   float, int, colour       first 4 bytes
//   int64, double            all 8 bytes
//   date                     first 6 bytes (a CNVXDateTime)
//   int / float range        low bound in bytes 0-3, high bound in bytes 4-7
//   short text               up to 8 characters in place, rest 0; no
//                            terminator when there are exactly 8
//   long text, pointer       the pointer (4 bytes on 32-bit builds, all 8 on
//                            64-bit ones); a long text's buffer holds m_wLen
//                            characters and a terminating zero
//
// The float 1e9 (kNoValue) means "no value": getters return it when there is
// nothing to return.
//
// Ownership and setters: the value owns its long-text buffer (from the task
// allocator) unless the bulk bit is set; pointers are never owned. Every
// setter first frees an owned long text and then leaves exactly the kind bits
// of what it stores (the bulk bit included: a text the value allocates
// itself is its own), so no sequence of setters leaks a buffer or frees one
// twice. Copy construction and assignment make deep copies of owned long
// texts; a bulk text is shared, as the bulk bit says it is someone else's.
//
// Texts are at most 65535 characters (the length is 16 bits): SetText refuses
// a longer one with -1 and leaves the value unchanged.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "karvel/Export.h"

namespace karvel {

class CTxt;
class CString;
class CNVXDateTime;

class KARVEL_API CDataValue {
 public:
  // Flag bits of m_wFlags.
  enum : std::uint16_t {
    kFilled = 0x0001,
    kInt = 0x0002,
    kTextShort = 0x0004,
    kTextRam = 0x0008,
    kPtr = 0x0010,
    kDate = 0x0020,
    kIntRange = 0x0040,
    kFloatRange = 0x0080,
    kBulk = 0x0100,
    kDouble = 0x0200,
    kInt64 = 0x0400,
    kColor = 0x0800,
  };
  // The kinds that are not a float.
  static constexpr std::uint16_t kNotFloat =
      kInt | kTextShort | kTextRam | kPtr | kDate | kIntRange | kDouble | kInt64 | kColor;
  static constexpr float kNoValue = 1e9f;
  static constexpr int kNoInt = 2147483646;
  static constexpr int kMaxTextLength = 65535;

  // All twelve bytes zero: not filled, a float kind.
  constexpr CDataValue() = default;
  ~CDataValue() { ReleaseText(); }
  // Deep copies of an owned long text (see above).
  CDataValue(const CDataValue& src);
  CDataValue& operator=(const CDataValue& src);
  // Takes `src` over as it is and leaves it empty (all zero).
  CDataValue(CDataValue&& src) noexcept;
  CDataValue& operator=(CDataValue&& src) noexcept;

  // --- Setters (flags after each: exactly the bits named) -----------------
  void SetFloatVal(float v) { Store(kFilled, &v, sizeof v); }                  // 0x0001
  void SetIntVal(int v) { Store(kFilled | kInt, &v, sizeof v); }               // 0x0003
  void SetInt64Val(std::int64_t v) { Store(kFilled | kInt64, &v, sizeof v); }  // 0x0401
  void SetDoubleVal(double v) { Store(kFilled | kDouble, &v, sizeof v); }      // 0x0201
  // The colour's low 32 bits (0x00BBGGRR).
  void SetColorVal(unsigned long c);                             // 0x0801
  void SetPtr(void* p) { Store(kFilled | kPtr, &p, sizeof p); }  // 0x0011
  // The six bytes of `dt` (0x0021), which may be this value's own date; a
  // null `dt` makes the value empty as SetEmpty.
  void SetDT(const CNVXDateTime* dt);
  void SetRange(float lo, float hi);  // 0x0081
  void SetRange(int lo, int hi);      // 0x0041
  // Nothing in it: 0x0010 with the filled bit clear.
  void SetEmpty() { Store(kPtr, nullptr, 0); }
  // The float 1e9, not filled (flags 0).
  void SetFloatEmpty() {
    const float v = kNoValue;
    Store(0, &v, sizeof v);
  }
  // Up to 8 characters in place (0x0005), longer ones in a buffer of their
  // own (0x0009). `mode` 1 strips blanks, tabs, quotes and carets from both
  // ends of a long text; short texts are stored as passed. A null `text`
  // makes the value empty as SetEmpty. 0; -1 (value unchanged) when the text
  // to store is longer than 65535 characters.
  int SetText(const char* text, int mode);
  // `on` not 0 sets the bulk bit (the long text is someone else's and never
  // freed here), 0 clears it.
  void SetBulk(int on);
  // A copy of `src` with the setter of its kind; nothing when `src` is null
  // or not filled. Ranges, floats, texts (through SetText with `mode`),
  // dates, colours, doubles, 64-bit integers and pointers keep their kind
  // and every bit of their value; other kinds become an int (GetIntVal).
  void SetVal(const CDataValue* src, int mode);

  // --- Tests (1 or 0) -----------------------------------------------------
  int IsFilled() const { return Has(kFilled); }
  int IsText() const { return Has(kTextShort | kTextRam); }
  int IsTextRam() const { return Has(kTextRam); }
  int IsDouble() const { return Has(kDouble); }
  int IsDate() const { return Has(kDate); }
  int IsBulk() const { return Has(kBulk); }
  // None of the kind bits but the float range's; the filled bit is not examined.
  int IsFloat() const { return (m_wFlags & kNotFloat) ? 0 : 1; }
  int IsRange() const { return !(m_wFlags & 0x003E) && (m_wFlags & (kIntRange | kFloatRange)) ? 1 : 0; }
  int IsInRange(int v) const;
  int IsInRange(float v) const;

  // --- Getters ------------------------------------------------------------
  // 1 with `*out` set: an int as it is; a float, double or date (its time of
  // day HHMMSS) cut toward zero. 0 with `*out` untouched when the value is
  // not filled, has no such reading (texts, pointers, ranges, colours,
  // 64-bit integers), is the no-value float 1e9, or does not fit an int.
  int GetIntVal(int* out) const;
  // 1 with `*out`: a 64-bit integer as it is, else GetIntVal sign-extended; 0
  // when that fails.
  int GetInt64Val(std::int64_t* out) const;
  // Not filled: 1e9. Int: its 32 bits unsigned (-1 reads 4294967295). Date:
  // its time of day as HHMMSS. Double: the double. Float: the float. Any
  // other kind: 1e9.
  double GetDoubleVal() const;
  // GetDoubleVal as a float (a double beyond the float range becomes an infinity).
  float GetFloatVal() const;
  // Bounds of a filled int range; 2147483646 otherwise.
  int GetIntValMin() const;
  int GetIntValMax() const;
  // Bounds of a filled float range; 1e9 otherwise.
  float GetFloatValMin() const;
  float GetFloatValMax() const;
  // A filled text's characters (m_wLen of them; a short text of 8 is not
  // terminated); null for other kinds.
  const char* GetValTxtPtr() const;
  // A filled pointer; null otherwise.
  void* GetValPtr() const;
  // A filled date: the six bytes in the value, as a date-time; null otherwise.
  CNVXDateTime* GetDT();
  const CNVXDateTime* GetDT() const;
  // The value as text (emptied first): nothing for an unfilled value; a
  // text's characters; an int "%u"; ranges "~lo~hi" (floats with up to 4
  // decimals, trailing zeros removed); a date "m/d/yyyy hh:mm:ss"; a double
  // or float with up to 4 decimals as the range bounds; a 64-bit integer
  // "%lld"; a colour "0x%08X"; a pointer "%p"; "Empty" for a float of 1e9.
  void GetValTxt(CString& s) const;
  void GetValTxt(CTxt& t) const;

  // --- Comparison -----------------------------------------------------------
  // This value against `other` (a null `other` counts as an unfilled one).
  // Unfilled: 0. Float and double: -1, 0 or 1 by the number, a NaN above
  // every other number and equal to another NaN. Date: the dates (level 6; an
  // `other` that is not a date compares with the current time). Int64: the
  // signed 64-bit numbers (an unreadable `other` counts as 0). Text: the two
  // texts ignoring case (lower-cased, any sign). Others: GetIntVal of both
  // (0 when it fails) as signed integers.
  int Compare(const CDataValue* other) const;
  // Filled date equal to `dt` up to `level` (a null `dt` is never equal).
  int IsEqual(const CNVXDateTime* dt, int level) const;
  // Filled and exactly `x`: the stored double, else GetDoubleVal.
  int IsEqual(double x) const;
  // Filled and exactly `x`: the stored float of a float, else GetFloatVal.
  int IsEqual(float x) const;
  // Filled int whose 32 bits equal the low 32 bits of `x` (so a negative int
  // passed as unsigned long is found on 32- and 64-bit builds alike).
  int IsEqual(unsigned long x) const;
  // Filled text equal to `text` as a whole, ignoring case.
  int IsEqual(const char* text) const;

  // Moves `n` values byte for byte from `src` into `dst` (values as
  // constructed, not overlapping `src`); the moved-from values are left as
  // constructed, so destroying them frees nothing that moved.
  static void Relocate(CDataValue* dst, CDataValue* src, std::size_t n) {
    std::memcpy(static_cast<void*>(dst), static_cast<const void*>(src), n * sizeof(CDataValue));
    std::memset(static_cast<void*>(src), 0, n * sizeof(CDataValue));
  }

  // --- Members ------------------------------------------------------------
  unsigned char m_Val[8] = {};
  std::uint16_t m_wFlags = 0;
  std::uint16_t m_wLen = 0;

 private:
  int Has(std::uint16_t bits) const { return (m_wFlags & bits) ? 1 : 0; }
  int OwnsText() const { return (m_wFlags & (kTextRam | kBulk)) == kTextRam; }
  char* TextBuffer() const {
    char* p = nullptr;
    std::memcpy(&p, m_Val, sizeof p);
    return p;
  }
  // Frees an owned long text; the value bytes keep their old content.
  void ReleaseText() {
    if (OwnsText()) FreeText();
  }
  void FreeText();
  // Frees an owned text, zeroes the value, stores `n` bytes of `src` at the
  // front and sets the flags to `flags`, the length to 0.
  void Store(std::uint16_t flags, const void* src, std::size_t n) {
    ReleaseText();
    std::memset(m_Val, 0, sizeof m_Val);
    if (n) std::memcpy(m_Val, src, n);
    m_wFlags = flags;
    m_wLen = 0;
  }
  template <class T>
  T Read(std::size_t offset = 0) const {
    T v;
    std::memcpy(&v, m_Val + offset, sizeof v);
    return v;
  }
  void CopyFrom(const CDataValue& src);
  void AppendText(std::string& out) const;
};

static_assert(sizeof(CDataValue) == 12, "a data value is twelve bytes");
static_assert(offsetof(CDataValue, m_Val) == 0 && offsetof(CDataValue, m_wFlags) == 8 &&
                  offsetof(CDataValue, m_wLen) == 10,
              "data value layout: value bytes, flags, length");
static_assert(sizeof(void*) <= sizeof(CDataValue::m_Val), "a pointer fits the value bytes");

}  // namespace karvel
