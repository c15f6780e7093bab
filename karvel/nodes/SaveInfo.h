// The state of one markup save, and the value types the writer can put into
// text.
#pragma once

#include <cstdio>
#include <string>

#include "karvel/Export.h"
#include "karvel/text/CTxt.h"
#include "karvel/text/CTxtArray.h"

namespace karvel {

// Value types of PlainNode::SaveBTOA.
enum XMLPersistDType : int {
  kPersistCString = 0,  // CString: its text, escaped
  kPersistText = 1,     // zero-terminated text, escaped
  kPersistInt8 = 2,
  kPersistInt16 = 3,
  kPersistInt32 = 5,
  kPersistInt64 = 6,  // 8 bytes; the first 32 bits are written as a signed number
  kPersistHex32 = 7,  // "%08X"
  kPersistUInt8 = 8,
  kPersistUInt16 = 9,
  kPersistUInt32 = 11,
  kPersistUInt64 = 12,  // 8 bytes; the first 32 bits are written as an unsigned number
  kPersistFloat = 13,   // "%f", squeezed
  kPersistDouble = 14,  // "%f", squeezed
  kPersistBool8 = 15,   // "TRUE" / "FALSE"
  kPersistBool16 = 16,
  kPersistBool32 = 17,
  kPersistSign = 18,     // "+", "-" or "?" for 0
  kPersistInt16x3 = 19,  // "%d,%d,%d"
  kPersistUInt8x3 = 20,  // "%d,%d,%d"
};

struct KARVEL_API SAVE_INFO {
  // Children of nodes at this level and deeper are not written; negative: no limit.
  int m_nMaxLevel = 9999;
  // Flag value 2: log every node written.
  int m_nFlags = 0;
  // Nodes written so far (keeps counting across saves with the same state).
  int m_nSaved = 0;
  // Nodes at m_nMaxLevel whose children were left out (counts across saves too).
  int m_nCut = 0;
  // Why the last save was refused, when a node's names were the reason.
  CTxt m_txtError;
  // Tags (compared ignoring case) whose nodes are left out with their subtrees.
  CTxtArray m_arrSkipTag;
  // The open output file during a save.
  std::FILE* m_pFile = nullptr;
  // Markup gathered for the file, handed over in blocks.
  std::string m_bufPart;
};

}  // namespace karvel
