// CTxtArray: the library's list of lines, an ordered array of texts that it
// owns.
//
// Every element points to a CTxt that the array allocated; it deletes them
// on removal, on RemoveAll and in its destructor. An element may be null
// (SetAt beyond the end leaves null elements in between) and a line may hold
// an unset text: both read as "no text" (GetAtTxt gives null, searches never
// match them, sorting treats them as empty texts and turns them into empty
// texts). Pointers from GetAt and GetAtTxt stay valid until the line is
// removed, changed or sorted.
//
// Texts equal ignoring case are equal after upper-casing ASCII letters; the
// sort orders by lower-cased bytes, so '_' sorts before letters. The array
// cannot be copied (it would delete its texts twice): use AddArray.
//
// Key/value lines read key '|' value: the key is the first '|' field (at
// most 99 characters), the value everything behind the first '|' (empty
// when there is none).
#pragma once

#include "platform/mfc/CTypedPtrArray.h"
#include "text/CTxt.h"
#include "text/SPtrArray.h"

namespace karvel {

class CTxtArray {
 public:
  CTxtArray();
  ~CTxtArray();
  CTxtArray(const CTxtArray&) = delete;
  CTxtArray& operator=(const CTxtArray&) = delete;

  // --- Lines --------------------------------------------------------------
  int GetSize() const { return m_arrTxt.GetSize(); }
  // SetSizeInit of the element array.
  void SetSizeInit(int nInitCount, int nGrowBy);
  // Appends a new text holding `str` (unset for null). Returns its index, or
  // -1 when the array cannot grow.
  int Add(const char* str);
  // Inserts a new text holding `str` before `pos` (a negative `pos` counts
  // as 0); a `pos` beyond the end leaves null elements in between.
  void Insert(int pos, const char* str);
  // Sets line `i` to `str`, storing a new text when the element is null or
  // beyond the end (the array grows, null elements in between). Returns 0;
  // -1 for a negative `i` or when the array cannot grow.
  int SetAt(int i, const char* str);
  // Deletes line `i`. 0, or -1 when `i` is outside the array.
  int RemoveAt(int i);
  // Deletes every line and releases the element storage.
  void RemoveAll();
  // The text at `i`; null outside the array or for a null element. The
  // array keeps owning it.
  CTxt* GetAt(int i) const;
  // The characters of line `i`; null outside, for a null element or an
  // unset text.
  const char* GetAtTxt(int i) const;
  // `out` becomes every line followed by `delim` (a line without text gives
  // the `delim` alone); unset for an empty array. Returns the line count.
  int GetDelimTxt(CTxt& out, char delim) const;
  // Appends copies of `other`'s lines (which may be this array's). Returns
  // the number appended.
  int AddArray(CTxtArray& other);
  // 0 when a line equal to `str` ignoring case exists; else appends it, 1.
  int AddIfNew(const char* str);
  // Index of the first line equal to `str` ignoring case; else appends it
  // and returns its index.
  int AddIfNewIdx(const char* str);

  // --- Searching (-1: not found, also for a null argument) -----------------
  // First line equal to `str` ignoring case.
  int FindString(const char* str) const;
  // First (with `fromEnd` not 0: last) line that begins with `prefix`
  // ignoring case.
  int FindStringStart(const char* prefix, int fromEnd) const;
  // First line that contains `str` ignoring case.
  int FindStringSegment(const char* str) const;
  // 0 when both arrays hold the same lines ignoring case; -1 the counts
  // differ (or `other` is null); -2 a line differs (a line without text
  // never equals another).
  int Compare(CTxtArray* other) const;

  // --- Key/value lines ------------------------------------------------------
  // Index of the first line whose key equals `key` ignoring case; `value`
  // receives its value. Not found: -1, and with `report` 1 `value` becomes
  // "<key> to found", otherwise it is left as it was.
  int FindValue(const char* key, CTxt& value, int report) const;
  // FindValue with `value` emptied first.
  int FindValueReset(const char* key, CTxt& value, int report) const;
  // atoi of the value of `key`; -1 when the key is missing.
  int FindValueInt(const char* key) const;
  // With a `value`: the line of `key` becomes "key|value" (appended when
  // missing); returns its index. With a null `value`: removes the line of
  // `key` and returns its former index, or -1.
  int SetValue(const char* key, const char* value);
  // The line of `key` becomes "key|n" with n its value plus 1 (a missing key
  // counts as 0 and is appended). Returns the line's index.
  int AddCnt(const char* key);

  // --- Sorting and saving ---------------------------------------------------
  // Ascending, ignoring case by lower-cased bytes. Afterwards first allocation
  // and grow step of the element array are both the line count + 100.
  void Sort();
  // The same with the caller's comparison, which receives the two
  // zero-terminated texts (not null). The array's settings stay.
  void SortCust(int (*cmp)(const void*, const void*));
  // Writes the lines (at most `maxLines` when above 0), each followed by CR
  // LF, appending when `append` is 1. 0 with `msg` "Saved %d lines to %s"
  // (singular form for 0 or 1 line); -1 cannot open ("Cannot open %s
  // (%s)"); -2 not everything could be written ("Cannot write %s (%s)").
  int SaveToFile(const char* path, CTxt& msg, int maxLines, int append) const;
  // SaveToFile into the next free file that `pattern` numbers (see
  // CTxt::GetNextFile), replacing its contents. -10 when no file could be
  // had: `msg` is then "Missing Sequence Placeholder (%%) in: %s", or the
  // reason the file could not be created.
  int SaveToNextFile(const char* pattern, CTxt& msg) const;

  // --- Members --------------------------------------------------------------
  unsigned int m_nPID;
  CTypedPtrArray<SPtrArray, CTxt*> m_arrTxt;
  int m_nSortTime;

 private:
  // Stores a new text of `str` at `i` (SetAtGrow); null when it could not be stored.
  CTxt* StoreNew(int i, const char* str);
  // Index of the first line whose key equals `key`, its value in `value`.
  int FindKey(const char* key, CTxt* value) const;
};

}  // namespace karvel
