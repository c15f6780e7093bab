// The C interface of an unpacking module (the published UnRAR DLL interface):
// the structures and constants of the entry points that CRarLib looks up by
// name (their pointer types are in CRarLib.h) and that the project's own
// module exports. Only modules and the library's loader include it; the
// umbrella header does not.
//
// Texts in the narrow fields are in the system's narrow encoding: the OEM
// code page on Windows, UTF-8 elsewhere. Wide fields hold the same texts as
// wchar_t (UTF-16 on Windows, UTF-32 elsewhere).
#pragma once

#include <cstddef>

#include "karvel/archive/RarCall.h"

extern "C" {

// Results of the entry points.
enum : int {
  ERAR_SUCCESS = 0,
  ERAR_END_ARCHIVE = 10,
  ERAR_NO_MEMORY = 11,
  ERAR_BAD_DATA = 12,
  ERAR_BAD_ARCHIVE = 13,
  ERAR_UNKNOWN_FORMAT = 14,
  ERAR_EOPEN = 15,
  ERAR_ECREATE = 16,
  ERAR_ECLOSE = 17,
  ERAR_EREAD = 18,
  ERAR_EWRITE = 19,
  ERAR_SMALL_BUF = 20,
  ERAR_UNKNOWN = 21,
  ERAR_MISSING_PASSWORD = 22,
  ERAR_EREFERENCE = 23,
  ERAR_BAD_PASSWORD = 24,
};

// Open modes and operations of RARProcessFile.
enum : unsigned {
  RAR_OM_LIST = 0,
  RAR_OM_EXTRACT = 1,
  RAR_OM_LIST_INCSPLIT = 2,
};
enum : int {
  RAR_SKIP = 0,
  RAR_TEST = 1,
  RAR_EXTRACT = 2,
};

// Entry flags (RARHeaderData::Flags).
enum : unsigned {
  RHDF_SPLITBEFORE = 0x01,
  RHDF_SPLITAFTER = 0x02,
  RHDF_ENCRYPTED = 0x04,
  RHDF_SOLID = 0x10,
  RHDF_DIRECTORY = 0x20,
};

// Archive flags (RAROpenArchiveDataEx::Flags).
enum : unsigned {
  ROADF_VOLUME = 0x0001,
  ROADF_COMMENT = 0x0002,
  ROADF_LOCK = 0x0004,
  ROADF_SOLID = 0x0008,
  ROADF_NEWNUMBERING = 0x0010,
  ROADF_SIGNED = 0x0020,
  ROADF_RECOVERY = 0x0040,
  ROADF_ENCHEADERS = 0x0080,
  ROADF_FIRSTVOLUME = 0x0100,
};

// Kinds of link an entry stands for (RARHeaderDataEx::RedirType).
enum : unsigned {
  REDIR_NONE = 0,
  REDIR_UNIXSYMLINK = 1,
  REDIR_WINSYMLINK = 2,
  REDIR_JUNCTION = 3,
  REDIR_HARDLINK = 4,
  REDIR_FILECOPY = 5,
};

typedef int(KARVEL_RAR_CALL* UNRARCALLBACK)(unsigned msg, std::ptrdiff_t userData, std::ptrdiff_t p1,
                                            std::ptrdiff_t p2);

struct RARHeaderData {
  char ArcName[260];
  char FileName[260];
  unsigned Flags;
  unsigned PackSize;
  unsigned UnpSize;
  unsigned HostOS;
  unsigned FileCRC;
  unsigned FileTime;
  unsigned UnpVer;
  unsigned Method;
  unsigned FileAttr;
  char* CmtBuf;
  unsigned CmtBufSize;
  unsigned CmtSize;
  unsigned CmtState;
};

struct RARHeaderDataEx {
  char ArcName[1024];
  wchar_t ArcNameW[1024];
  char FileName[1024];
  wchar_t FileNameW[1024];
  unsigned Flags;
  unsigned PackSize;
  unsigned PackSizeHigh;
  unsigned UnpSize;
  unsigned UnpSizeHigh;
  unsigned HostOS;
  unsigned FileCRC;
  unsigned FileTime;
  unsigned UnpVer;
  unsigned Method;
  unsigned FileAttr;
  char* CmtBuf;
  unsigned CmtBufSize;
  unsigned CmtSize;
  unsigned CmtState;
  unsigned DictSize;
  unsigned HashType;
  char Hash[32];
  unsigned RedirType;
  wchar_t* RedirName;
  unsigned RedirNameSize;
  unsigned DirTarget;
  unsigned MtimeLow;
  unsigned MtimeHigh;
  unsigned CtimeLow;
  unsigned CtimeHigh;
  unsigned AtimeLow;
  unsigned AtimeHigh;
  unsigned Reserved[988];
};

struct RAROpenArchiveDataEx {
  char* ArcName;
  wchar_t* ArcNameW;
  unsigned OpenMode;
  unsigned OpenResult;
  char* CmtBuf;
  unsigned CmtBufSize;
  unsigned CmtSize;
  unsigned CmtState;
  unsigned Flags;
  UNRARCALLBACK Callback;
  std::ptrdiff_t UserData;
  unsigned OpFlags;
  wchar_t* CmtBufW;
  unsigned Reserved[25];
};

}  // extern "C"
