// CTxt: the library's text string.
//
// A zero-terminated single-byte buffer of its own with the length beside it.
// Storage rules that callers may rely on:
//  - An unset text has no buffer (m_pData null, m_nLength 0, m_nAlloc 0); a
//    new text, and a text after Empty, ReleaseBuffer or SetTxt(nullptr), is unset.
//  - A text with a buffer has a zero byte at m_pData[m_nLength] and
//    m_nAlloc >= m_nLength + 2. Every buffer is allocated at exactly the new
//    length + 2 bytes and is never shrunk while the text keeps it.
//  - Buffers come from the process-wide task allocator; two texts never
//    share one. Pointers from GetData or const char* stay valid until the
//    next operation that changes or destroys the text.
// Allocation failures throw std::bad_alloc and leave the text unchanged;
// so does a text that would grow past the 32-bit length.
#pragma once

#include <cstdarg>

namespace karvel {

class CTxt {
 public:
  // --- Construction and release -------------------------------------------
  CTxt();
  CTxt(const char* p);  // NOLINT(google-explicit-constructor): texts convert freely
  CTxt(const CTxt& src);
  ~CTxt();

  // Sets the three members to the unset values without freeing anything.
  void Reset();
  // Same as ReleaseBuffer.
  void Empty();
  // Frees the buffer and makes the text unset. A buffer pointer equal to the
  // freed-heap pattern 0xFEEEFEEE is not freed, only forgotten.
  void ReleaseBuffer();
  // Class-wide clean-up; there is nothing to clean up, so it does nothing.
  static void Shutdown();

  // --- Setting and assigning ----------------------------------------------
  // Null: release. Otherwise copies `p` (which may point into this text),
  // reallocating only when the buffer is smaller than strlen(p) + 2.
  void SetTxt(const char* p);
  const CTxt& operator=(const char* p);
  // Copies `src` when it has a buffer other than this text's own; an unset
  // `src` (or the text itself) leaves the target unchanged.
  const CTxt& operator=(const CTxt& src);
  // The first `width` characters of `p` without trailing blanks.
  void SetTxtFixLen(const char* p, int width);
  // `n` copies of `ch` (at least one); returns the new length.
  int FillChar(char ch, int n);

  // --- Appending ----------------------------------------------------------
  // Appends `p` (not null; may be this text's own buffer); returns the new length.
  int AddTxt(const char* p);
  const CTxt& operator+=(const char* p);
  // Appends one character; returns the new length.
  int Add(char ch);

  // --- Reading and raw access ---------------------------------------------
  int GetLength() const { return m_nLength; }
  int IsEmpty() const { return m_nLength <= 0 ? 1 : 0; }
  int IsFilled() const { return m_nLength > 0 ? 1 : 0; }
  // The buffer itself, writable; null for an unset text.
  char* GetData() const { return m_pData; }
  // Never null: an unset text first gets an empty 2-byte buffer.
  operator const char*() const;
  // No range checks: the text has a buffer and 0 <= i <= length.
  char operator[](int i) const { return m_pData[i]; }
  char GetAt(int i) const { return m_pData[i]; }
  // Writes in place, 0 <= i < length; the length does not change.
  void SetAt(int i, char ch) { m_pData[i] = ch; }

  // --- Setting a length ---------------------------------------------------
  // Cuts the text to `n` characters when it is longer; otherwise nothing.
  void MakeLength(int n);
  // Pads with blanks or cuts to exactly `n` characters.
  void MakeFixedLength(int n);
  // Empty text that keeps its buffer (an unset text gets a 2-byte buffer).
  void MakeEmpty();
  // Removes the run of `ch` at the end; returns how many were removed.
  int TrimRight(char ch);

  // --- Formatting (the text is replaced by the result) -------------------
  // printf rules through a 100,001-byte scratch buffer: results longer than
  // 100,000 characters are cut there. The text may be among the arguments.
  // A format the C runtime rejects leaves an empty text.
  void Format(const char* fmt, ...);
  // Format string `nID` of the module's string table; a number without a
  // string makes the text empty.
  void Format(unsigned int nID, ...);
  void FormatV(const char* fmt, va_list args);
  // Numbered inserts (%1, %2!d!) through the system message formatter.
  // Throws std::bad_alloc, leaving the text unchanged, when the formatter
  // fails or the result is empty.
  void FormatMessageA(const char* fmt, ...);
  void FormatMessageA(unsigned int nID, ...);
  // The system's message for the thread's last error code (read first), at
  // most 999 characters, its trailing line break kept; empty when the
  // system has none. Returns the new length.
  int GetSysErrMsg();

  // --- Members ------------------------------------------------------------
  // Mutable because converting an unset constant text gives it a buffer.
  mutable char* m_pData;
  mutable int m_nLength;
  mutable int m_nAlloc;

 private:
  // Makes the buffer hold at least `need` bytes, keeping the characters
  // (exactly `need` bytes when it grows). Throws std::bad_alloc.
  void Grow(long long need);
  void FormatMessageV(const char* fmt, va_list args);
};

}  // namespace karvel
