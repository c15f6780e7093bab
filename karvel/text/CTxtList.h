// CTxtList: a compact list of short keys in one block of fixed-length slots.
//
// Key i occupies bytes i * m_nKeyLen ... (i + 1) * m_nKeyLen - 1 of m_pKeys,
// a zero-terminated string padded with zero bytes; slots beyond the count
// are all zero. The block comes from the ordinary heap and grows by
// m_nIncKeys slots (the first block has m_nInitKeys slots when that is
// above 0).
//
// The list does not order itself: callers keep it in case-insensitive order
// (ASCII letters lower-cased, bytes compared unsigned) by adding each key at
// the position FindRange gives. Find and FindRange both search in that
// order; on a list kept in another order their answers are not reliable.
// Copies are deep: each list owns its own block.
#pragma once

#include "karvel/Export.h"

namespace karvel {

class KARVEL_API CTxtList {
 public:
  // No block; slot length 60, first block from the increment, increment 1000.
  CTxtList();
  CTxtList(const CTxtList& src);
  ~CTxtList();
  // The target takes `src`'s settings and count and a block of its own with
  // the same slots. When that block cannot be had the target is left empty
  // (its own settings kept).
  CTxtList& operator=(const CTxtList& src);

  // Slot length, increment and first-block size. Values below their least
  // sensible size count as that size (slot length 2, increment 1, first
  // block 0). While a block is held the slot length stays as it is.
  void SetInit(int nKeyLen, int nIncKeys, int nInitKeys);
  // Frees the block; count, capacity and first-block size become 0.
  void Release();
  // Stores `key` without the blanks and tabs around it (the caller's text is
  // not changed) and cut to m_nKeyLen - 1 characters, at `nIndex` when
  // 0 <= nIndex < count (the keys from there move up), else after the last
  // key. A null key is stored as an empty key; `key` may be one of this
  // list's own slots (GetAt). Returns the new count, or -1
  // when the block cannot grow ("<program>: Out of memory" goes to stderr).
  int Add(const char* key, int nIndex);
  // Slot `i` (writable up to m_nKeyLen bytes); null outside 0 ... count - 1.
  char* GetAt(int i);
  // 0 when a key equal to `key` byte for byte is present, else -1 (also for
  // an empty list or a null key). Not an index.
  int Find(const char* key) const;
  // 1 when a key equal to `key` ignoring case is present, its index stored
  // in *pIndex; otherwise 0 with the insertion position (count when `key`
  // sorts after every key) in *pIndex. `pIndex` may be null; a null key
  // counts as the empty key.
  int FindRange(const char* key, int* pIndex) const;

  // --- Members ------------------------------------------------------------
  char* m_pKeys;
  int m_nKeyLen;
  int m_nNumKeys;
  int m_nMaxKeys;
  int m_nInitKeys;
  int m_nIncKeys;

 private:
  const char* Key(int i) const { return m_pKeys + static_cast<long long>(i) * m_nKeyLen; }
  // Makes room for one more key; false (list unchanged) when it cannot.
  bool Grow();
};

}  // namespace karvel
