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
//  - Every member that takes a text may be handed this text's own
//    characters (all of them or a tail): the result is built before the
//    buffer is changed, grown or freed.
// Allocation failures throw std::bad_alloc and leave the text unchanged;
// so does a text that would grow past the 32-bit length.
#pragma once

#include <cstdarg>
#include <cstdio>

#include "karvel/Export.h"
#include "karvel/compat/FormatCheck.h"

namespace karvel {

class CTxtArray;
class CStringArray;

class KARVEL_API CTxt {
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
  operator const char*() const;  // NOLINT(google-explicit-constructor): texts convert freely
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
  // 100,000 characters are cut there (the cut is said once, see LogCut). The text may be among the arguments.
  // A format the C runtime rejects leaves an empty text.
  void Format(const char* fmt, ...) KARVEL_PRINTF(2, 3);
  // Format string `nID` of the module's string table; a number without a
  // string makes the text empty.
  void Format(unsigned int nID, ...);
  void FormatV(const char* fmt, va_list args) KARVEL_PRINTF(2, 0);
  // Numbered inserts (%1, %2!d!) through the system message formatter.
  // Throws std::bad_alloc, leaving the text unchanged, when the formatter
  // fails or the result is empty.
  void FormatMessageA(const char* fmt, ...);
  void FormatMessageA(unsigned int nID, ...);
  // The system's message for the thread's last error code (read first), at
  // most 999 characters, its trailing line break kept; empty when the
  // system has none. Returns the new length.
  int GetSysErrMsg();

  // --- Finding (CTxtEdit.cpp; the text is not changed) ---------------------
  // Position of the first `ch`; -2 when there is none; -1 for an empty text.
  int FindChar(char ch) const;
  // Position of the first character that occurs in `set`; -2 when there is
  // none (or `set` is null); -1 for an empty text.
  int FindCharList(const char* set) const;
  // Position of the first occurrence of `str` ignoring case; -1 when there is
  // none, for an unset text and for a null `str`. An empty `str` is at 0.
  int FindTextA(const char* str) const;
  // Index of the first element of `arr` equal to `str` ignoring case; -1
  // when there is none, the array is empty or `str` is null.
  static int FindStringArray(CStringArray& arr, const char* str);

  // --- Inserting and replacing ----------------------------------------------
  // Inserts `str` before `pos` (clamped to 0 ... length); a null or empty
  // `str` changes nothing. Returns the new length.
  int InsertAt(int pos, const char* str);
  // The same for one character; the zero character changes nothing.
  int InsertAt(int pos, char ch);
  // Replaces every `ch` by `newCh` in place; returns the number replaced (0
  // for an empty text). A zero `newCh` ends the text at the first one.
  int Replace(char ch, char newCh);
  // Replaces every occurrence of `find` (ignoring case, left to right, never
  // overlapping) by `repl`; a null or empty `repl` removes them. A null or
  // empty `find` matches nothing. Returns the new length; -1 for an empty text.
  int ReplaceInText(const char* find, const char* repl);

  // --- Removing and extracting (results: the new length or a code) ---------
  // Removes every occurrence of `find` ignoring case. -1 for an empty text.
  int RemoveFromText(const char* find);
  // Removes every `ch`. -1 for an empty text.
  int RemoveChar(char ch);
  // Removes every character that occurs in `set` (case counts). -1 empty text.
  int RemoveCharList(const char* set);
  // Keeps only the characters that occur in `set`. -1 for an empty text.
  int ExtractChar(const char* set);
  // Keeps the 1-based positions `from` ... `to` (a `from` below 1 counts as
  // 1). -1 empty text; -2 `from` beyond the length; -3 `to` beyond the
  // length; -4 `to` before `from`.
  int ExtractRange(int from, int to);
  // Removes `count` characters from 0-based `start` (or all from `start` on).
  // -1 `start` below 0; -2 `start` not below the length; -3 `count` below 1.
  int RemoveRange(int start, int count);
  // Removes the run of `ch` at the end, then at the start. 0 for an empty text.
  int Trim(char ch);
  // Keeps only "0123456789.E+-" (with "()" too when `withBrackets` is not 0).
  // Returns the new length; 0 for an unset text.
  int TrimNum(int withBrackets);

  // --- Letter case (ASCII letters only) --------------------------------------
  void MakeUpper();
  void MakeLower();

  // --- Fields and templates ---------------------------------------------------
  // The text becomes `src` up to the first `delim` (all of it for a zero or
  // missing `delim`), without trailing blanks when `trimFlag` is 1; unset
  // when nothing remains (or `src` is null). Returns the new length.
  int GetField(const char* src, char delim, int trimFlag);
  // Replaces each "@k" of the template by field k of `fields`. 0 on success;
  // -1 `fields` has no field; -2 empty template; -3 '@' without a digit;
  // -4 a placeholder cannot be filled and `allowMissing` is 0 (a number too
  // large for an int counts as beyond the fields). The text is unchanged on
  // every negative result.
  int FillPlaceHolder(const char* fields, int allowMissing, char delim);

  // --- Hexadecimal forms (CTxtConvert.cpp; digits upper case) ----------------
  // encode != 0: every byte becomes two digits. encode 0: every pair of
  // characters becomes one byte (a last single character is read alone); a
  // byte 0 ends the text. Returns the new length; -1 for an empty text.
  int ConvHex(int encode);
  // `value` as 8 digits, of which `type` 1, 2, 3 keep the last 2, 4, 6.
  void GetHex(unsigned long value, int type);
  // `value` as 8 digits, of which `digits` 2, 4, 6 keep the last 2, 4, 6.
  // Returns the new length.
  int MakeHexValue(int value, int digits);
  // "XX," for each byte when 1 <= count <= 1000 (and `data` is not null),
  // otherwise "GetHexArray(%dBy)" with `count`.
  void GetHexArray(const unsigned char* data, int count);

  // --- Number text -----------------------------------------------------------
  // "%.*f" of `value` without trailing fraction zeros (and without a bare
  // point) and without leading blanks. `decimals` is limited to 0 ... 100.
  // Returns the new length.
  int MakeValueTxt(double value, int decimals);

  // --- Escapes and markup ----------------------------------------------------
  // A carriage return before every line feed that lacks one. New length.
  int InsertCR();
  // unescape 0: CR, LF, tab become \r, \n, \t. Otherwise the reverse; a
  // backslash before any other character is removed with it, a final one
  // alone. Returns the new length.
  int ConvCRLF(int unescape);
  // Markup entities for < > & ' " and "&#xXX;" for other bytes outside
  // 32 ... 126. Returns the new length (0 for an empty text).
  int ConvTxt2XML();
  // Does no conversion: returns 0, the text unchanged.
  int ConvXML2Txt();
  // Decodes "&nbsp;", "&amp;" (any case), backslash escapes, '+' and "%XX"
  // ("%%" is one '%'; a byte 0 ends the text). Returns the new length.
  int ConvHTM2TXT();
  // Reversible, position- and key-dependent scrambling of the printable
  // characters (32 ... 126); a `key` below 1 counts as 1. Scrambling and
  // unscrambling with the same key restore the text. Returns the length.
  int ConvProt(int unscramble, int key);

  // --- Masks (in place; the length does not change) --------------------------
  // Allowed: letters, digits, "~_+-#$(){}[]" and `extra`. replace 0: the
  // code (signed) of the first other character, or 0. Otherwise each other
  // character becomes '_' and the result is the first such position, or -1.
  // -1 for an empty text.
  int MaskNonFilename(int replace, const char* extra);
  // The same with letters, digits, '_' and `extra` allowed.
  int MaskNonVar(int replace, const char* extra);
  // Bytes below 32, 127 and from 128 become '+'; returns how many (0 empty).
  int MaskNonPrintable();

  // --- File paths --------------------------------------------------------------
  // `out` receives `part` of the path (0 drive, 1 folder with its separator,
  // 2 name, 3 extension without dot, 4 drive + folder, 5 name + extension,
  // 6 path without extension, 7 whole path, other: nothing); it is unset
  // when the part is empty. Returns `out`'s length.
  int GetFileTxt(int part, CTxt& out) const;
  // Single backslashes become '/' (a pair stays), then trailing '/' go; a
  // root ("/", "C:/") keeps its separator.
  void MakeFn();
  // '/' become backslashes (a pair of backslashes stays), then trailing
  // backslashes go; a root ("\", "C:\") keeps its separator.
  void MakeFnDOS();
  // Folder + '/' + `name` + '.' + `ext` (a null `ext` keeps the current
  // extension); no '/' is added to an empty folder, a bare drive or a
  // folder that ends with a separator. Then MakeFn. Returns 0.
  int MakeFileName(const char* name, const char* ext);
  // 1 when the extension already equals `ext` ignoring case; otherwise the
  // extension becomes `ext` and the result is 0.
  int MakeFileExt(const char* ext);
  // Drive + folder + `str` ('-' after it when `dash`) + name + extension.
  int InsertToFn(const char* str, int dash);
  // Drive + folder + name ('-' after it when `dash`) + `str` + extension.
  int AddToFn(const char* str, int dash);
  // 1 when `part` of this path and of `other` are equal ignoring case, else
  // 0. With `part` 7 this text is first brought into the '/' form.
  int IsSameFileTxt(const char* other, int part);
  // `part` of the running executable's path in the '/' form, with a
  // "/Release" folder (not at the start) taken out.
  static void GetExeName(CTxt& out, int part);

  // --- Files (CTxtFile.cpp; failures put their message into the text) ------
  // Reads the whole file. Returns its size (the new length); -1 it cannot be
  // opened ("Cannot open '%s' (%s)"); -2 it cannot be read in full or is
  // too large ("Cannot read '%s' (%s)").
  int LoadFromFile(const char* path);
  // Writes the characters, appending in place when `append` is 1
  // (platform/AppendFile.h); otherwise the new contents replace the file
  // only once complete (platform/ReplacementFile.h), so a failure or a kill
  // leaves the old file whole. Either way the data is on the disk before
  // the result. Returns the length; -1 missing path ("Missing filename") or
  // cannot open ("Cannot open '%s' (%s)"); -2 not everything could be
  // written ("Cannot write '%s' (%s)", with the step that failed).
  int SaveToFile(const char* path, int append);
  // The same as SaveToFile: every save is forced to the disk.
  int SaveToFileCommit(const char* path, int append);
  // The first free name that `pattern` numbers at its "%%..." run; the file
  // is created (empty) exclusively, so no other caller gets the same name.
  // Returns the number (1 or more); -1 no "%%" ("Missing Sequence
  // Placeholder (%%) in: %s"); -2 the file cannot be created ("Cannot
  // create '%s' (%s)").
  int GetNextFile(const char* pattern);
  // Every line of `arr` followed by `sep` (CR LF for null). Returns the
  // number of lines (0 for a null `arr`).
  int LoadFromArray(CTxtArray* arr, const char* sep);
  // The first `n` bytes of `data` up to a zero byte. Returns `n`.
  int ReadFromRam(const void* data, int n);
  // Appends `fmt` (default "\r\n(File=%s, Line=%d)") with `file` and `line`.
  // Returns the new length.
  int AppendFileLocation(const char* file, int line, const char* fmt);
  // Writes the record: 4-byte little-endian L (length + 1), the characters
  // and a zero byte. Returns L + 4; -1 the length or a null `f`; -2 the
  // characters could not be written in full.
  int BinarySave(FILE* f);
  // Reads one record. Returns 0; -1 the length or the L bytes cannot be read
  // in full; -2 L is below 1, beyond what is left of the file or above
  // `maxLength` (when it is above 0). The text is empty on every failure.
  int BinaryRead(FILE* f, int maxLength = 0);
  // Reads one record of the `size` bytes at `data`. Returns the bytes it
  // occupies (L + 4); -1 `size` below 4 (or null data); -2 L below 1 or
  // beyond `size`. The text is empty on a failure.
  int BinaryRead(const unsigned char* data, int size);
  // The same for a record whose size the caller vouches for (its own memory).
  int BinaryRead(const unsigned char* data);
  // Dump listing of `path` into "<name>-<width>.txt" beside it. Returns 0;
  // -1 empty or missing file; -2 cannot open; -3 short read; -4 listing
  // cannot be created; -5 listing cannot be written. A width below 1 counts
  // as 1.
  int PrintFile(const char* path, int width, int withPos);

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
  // The text becomes the `n` characters at `p` (which may lie in this
  // text's buffer), reallocating exactly as SetTxt does.
  // Throws std::bad_alloc when `n` does not fit the 32-bit length.
  void AssignSpan(const char* p, std::size_t n);
  // Writes the text to `path`, appended when `append` is 1, else replacing it.
  int WriteFile(const char* path, int append);
};

}  // namespace karvel
