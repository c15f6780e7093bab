// CTxtArray: the library's list of lines, an ordered array of texts that it
// owns.
//
// Every element points to a CTxt that the array allocated; it deletes them
// on removal, on RemoveAll and in its destructor. An element may be null
// (SetAt beyond the end leaves null elements in between) and a line may hold
// an unset text: both read as "no text" (GetAtTxt gives null, searches never
// match them, sorting treats them as empty texts and turns them into empty
// texts). Pointers from GetAt and GetAtTxt stay valid until the line is
// removed, changed or sorted. Every member that takes a text may be handed
// one of the array's own lines (GetAtTxt), even one it replaces or deletes:
// the text is read or copied first.
//
// Texts equal ignoring case are equal after upper-casing ASCII letters; the
// sort orders by lower-cased bytes, so '_' sorts before letters. The array
// cannot be copied (it would delete its texts twice): use AddArray.
//
// Key/value lines read key '|' value: the key is the first '|' field (at
// most 99 characters), the value everything behind the first '|' (empty
// when there is none).
#pragma once

#include "karvel/Export.h"
#include "karvel/compat/CStringArray.h"
#include "karvel/compat/CTypedPtrArray.h"
#include "karvel/text/CTxt.h"
#include "karvel/text/SPtrArray.h"

namespace karvel {

class KARVEL_API CTxtArray {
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
  // LF, appending in place in one write when `append` is 1
  // (platform/AppendFile.h: appenders take turns, and a last line without
  // its line end, torn by a killed append, is cut off first, so a file
  // that other writers end without a line end loses that part); otherwise the new contents
  // replace the file only once complete (platform/ReplacementFile.h), so a
  // failure or a kill leaves the old file whole. 0 with `msg` "Saved %d lines to %s"
  // (singular form for 0 or 1 line); -1 cannot open ("Cannot open %s
  // (%s)"); -2 not everything could be written ("Cannot write %s (%s)").
  int SaveToFile(const char* path, CTxt& msg, int maxLines, int append) const;
  // SaveToFile into the next free file that `pattern` numbers (see
  // CTxt::GetNextFile), replacing its contents. -10 when no file could be
  // had: `msg` is then "Missing Sequence Placeholder (%%) in: %s", or the
  // reason the file could not be created.
  int SaveToNextFile(const char* pattern, CTxt& msg) const;

  // --- Loading (the line count afterwards unless stated) --------------------
  // Files. A file that cannot be opened: -1, `msg` "Cannot open %s (%s)"
  // (path, the reason), the array unchanged. Lines are cut at 99,999 characters.
  // Empties the array and reads the file line by line; a last line without a
  // line end (empty after a final line end) is added only with `keepLast`.
  int LoadFromFile(const char* path, CTxt& msg, int keepLast);
  // Reads the file through the buffered line reader: `maxLines` 0 or more
  // empties the array first (above 0 it stops at that many lines), a negative
  // `maxLines` appends without limit.
  int LoadFromFileBuf(const char* path, CTxt& msg, int maxLines);
  // LoadFromFileBuf(path, msg, 0), then in every line a comma outside double
  // quotes becomes a tab and the quotes go. The result of the load.
  int LoadFromCSV(const char* path, CTxt& msg);

  // Texts and containers.
  // Empties the array and adds the lines of `text` (CR dropped; a last line
  // without a line feed only when it is not empty).
  int LoadFromTxt(const char* text);
  // The `delim` fields of `text` trimmed of blanks, the empty ones left out;
  // `reset` 1 empties the array first.
  int LoadFromFields(const char* text, char delim, int reset);
  // Copies of `other`'s lines (null: none); `append` 0 empties the array first.
  int LoadFromTxtArray(CTxtArray* other, int append);
  // Empties the array and adds every element of `arr`.
  int LoadFromStrArray(CStringArray& arr);

  // Folders: the entries of `dir` (no trailing separator) are added to the
  // lines already there. `desc` 1 descends into subfolders (a folder met a
  // second time, as through a symbolic link back up the tree, is not entered
  // again); `files` 1 lists files only; `path` is a search pattern ("*.txt")
  // or '!' and an extension; `nLev` the depth (0 for the caller's call);
  // `trace` above 0 logs the walk under "LoadFromDir", above 1 every entry.
  // File lines are "dir/name" in the '/' form, or by m_nSortTime: 1
  // "YYYYMMDD|HHMMSS.mmm|path" with the creation time, 2 the same with the
  // last write, 3 "%09u|path" with the last change in seconds since 1970.
  // Folders are added as "dir/name" unchanged.
  int LoadFromDirNoSort(const char* dir, int desc, int files, const char* path, int nLev, int trace);
  // LoadFromDirNoSort, then for `nLev` 0 Sort.
  int LoadFromDir(const char* dir, int desc, int files, const char* path, int nLev, int trace);
  // Sets m_nSortTime to 1 (or `style`) and loads sorted, so lines sort by time.
  int LoadFromDirSortTime(const char* dir, int desc, int files, const char* path, int nLev, int trace);
  int LoadFromDirSortTimeStyle(int style, const char* dir, int desc, int files, const char* path, int nLev, int trace);
  // Every file of `dir` (never folders) with the extension `ext` (any case;
  // empty or null: all), descending when `desc` is 1; logs as "LoadFromTree".
  int LoadFromFilesFromTree(const char* dir, const char* ext, int nLev, int trace, int desc);

  // Window controls (`hwnd` a window handle). These exist only in the
  // Windows build: elsewhere they return -9 with `msg` "Not supported on
  // this platform" and leave the array unchanged.
  // Combo box items "text\tDATA\t" ("*\t" after the selected one); 0 for a null `hwnd`.
  int LoadFromCB(void* hwnd, CTxt& msg);
  // List box items "text\tDATA\theight\t*\t" or "...\t\t"; -1 with "Missing HWND"
  // or "HWND %p not ListBox".
  int LoadFromLB(void* hwnd, CTxt& msg);
  // The item texts of a header control; -9 elsewhere.
  int LoadLCHeader(void* hwnd);
  // The rows of a list view of any process, each column followed by '|' when
  // `columns` is above 1. A row number (1-based) in `msg` on entry selects
  // that row and deselects the others. -1 "HWND %p not SysListView32";
  // -3 "Cannot access PID %d for HWND %p".
  int LoadFromLC_PID(void* hwnd, CTxt& msg, int columns);
  // The rows joined by '|'; with `values`, the second column of every row
  // whose first column is a key there is rewritten (to the row index + 100).
  // The number of updated rows, `msg` "Updated %d Values"; -1 as above,
  // -3 "Cannot access Process (PID=%d) for HWND %p".
  int LoadFromLC_Mem(void* hwnd, CTxt& msg, int columns, CTxtArray* values);

  // --- Members --------------------------------------------------------------
  unsigned int m_nPID;
  CTypedPtrArray<SPtrArray, CTxt*> m_arrTxt;
  int m_nSortTime;

 private:
  // Sort with the two log lines of the folder loaders when `trace` is above 0.
  void SortLogged(const char* dir, int desc, int files, const char* path, int trace);
  // Stores a new text of `str` at `i` (SetAtGrow); null when it could not be stored.
  CTxt* StoreNew(int i, const char* str);
  // Index of the first line whose key equals `key`, its value in `value`.
  int FindKey(const char* key, CTxt* value) const;
};

}  // namespace karvel
