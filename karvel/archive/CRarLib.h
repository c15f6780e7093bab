// CRarLib: the binding to the unpacking module and the two passes over an
// archive (listing and extracting).
//
// The module ("nvxzip", else "nvxz", with the system's module suffix) is
// loaded when the object is made, from the executable's own folder only
// (platform/DynLib.h), and freed with the object. Its entry points are
// looked up by name each time an operation runs; a missing one fails the
// operation with "Load Error: the unpacking module has no <name>".
//
// Extraction is all or nothing: the entries are written to a new temporary
// folder beside the destination and moved into the destination only when
// every one of them was extracted. Entries that stand for a folder already
// in the destination are merged into it; anything else of the same name is
// replaced. A damaged or encrypted archive, a failed entry, and an entry
// whose name or link would lead out of the destination fail the extraction
// with the reason in m_strError, and leave the destination as it was.
// Symbolic links are kept only with relative targets without ".." parts.
#pragma once

#include <functional>
#include <string>

#include "karvel/Export.h"
#include "karvel/archive/RarCall.h"
#include "karvel/compat/CArray.h"
#include "karvel/compat/CString.h"

// The module's structures (archive/RarDll.h).
struct RAROpenArchiveDataEx;
struct RARHeaderData;
struct RARHeaderDataEx;

namespace karvel {

// The module's entry points, as CRarLib calls them through the pointers it
// looks up.
typedef void*(KARVEL_RAR_CALL* RAROpenArchiveExFn)(RAROpenArchiveDataEx* data);
typedef int(KARVEL_RAR_CALL* RARCloseArchiveFn)(void* archive);
typedef int(KARVEL_RAR_CALL* RARReadHeaderFn)(void* archive, RARHeaderData* header);
typedef int(KARVEL_RAR_CALL* RARReadHeaderExFn)(void* archive, RARHeaderDataEx* header);
typedef int(KARVEL_RAR_CALL* RARProcessFileFn)(void* archive, int operation, char* destPath, char* destName);

// One entry of an archive's table of contents.
struct KARVEL_API CRarEntry {
  CString m_strName;          // file name inside the archive
  long long m_nPackSize = 0;  // bytes in the archive (0 when the module cannot tell)
  long long m_nUnpSize = 0;   // bytes when unpacked
};

class KARVEL_API CRarLib {
 public:
  // Members empty, then loads the module; when neither name loads,
  // m_strError is "Load Error: <second name> could not be loaded (<first
  // name> and <second name> looked for in <folder>: <the system's reason>)"
  // and every operation fails.
  CRarLib();
  // Frees the module and the entries.
  virtual ~CRarLib();
  CRarLib(const CRarLib&) = delete;
  CRarLib& operator=(const CRarLib&) = delete;

  // Opens `archive` (a library path) and fills m_arrEntries with its table
  // of contents. False without a module, when an entry point is missing,
  // when the archive cannot be opened ("Open Error: Failed to open file:
  // <path> (<reason>)", the reason "no such file" for a missing file, else
  // what the module found, such as "not a valid archive") or when a header
  // cannot be read ("Read Error: <reason> in <path>"; the entries read so
  // far stay in m_arrEntries).
  bool List(const char* archive);

  // Extracts every entry of m_strArchive into m_strDestDir (see above).
  // With `verbose` 1 logs "Extracting: <name> .." ("Init", level 1) for each
  // entry. False without a module, when an entry point is missing, when the
  // archive cannot be opened ("Open Error: Failed to open RAR file <path>
  // (<reason>)") and when any entry fails ("Extract Error: ..."); the
  // destination is then unchanged.
  bool Extract(int verbose);

  // List(m_strArchive), then Extract(verbose), with the same results, but
  // without `verbose` the listing runs on a thread of its own while the
  // entries are extracted: nothing is put in place before the listing is
  // done, and a failed listing wins over anything the extraction found. 0
  // on success; -1 when the listing fails, -3 when the extraction fails
  // (the reason in m_strError).
  int ListAndExtract(int verbose);

  CString m_strError;                                // text of the last failure
  CString m_strDestDir;                              // folder the entries are extracted into
  CString m_strArchive;                              // path of the archive
  void* m_hDll;                                      // the loaded module; null when loading failed
  CArray<CRarEntry, const CRarEntry&> m_arrEntries;  // table of contents filled by List
  RAROpenArchiveExFn m_pfnOpen;
  RARCloseArchiveFn m_pfnClose;
  RARReadHeaderFn m_pfnReadHeader;
  RARProcessFileFn m_pfnProcessFile;
  RARReadHeaderExFn m_pfnReadHeaderEx;

 private:
  // Looks up open, close, process and (extended or plain) header; false
  // with the load error in m_strError when one is missing.
  bool BindEntryPoints(bool extendedHeader);
  // List with the entry points bound: `native` is the archive's system
  // path; the failure goes to `error`.
  bool ListEntries(const char* archive, const std::string& native, CString& error);
  // Extract with the entry points bound; the extracted entries are put in
  // place only when `keep` (null: always) then says so.
  bool ExtractBound(int verbose, const std::function<bool()>& keep);
  // Walks the open archive `handle` extracting into the native folder `dest`.
  bool ExtractEntries(void* handle, const char* dest, int verbose);
};

}  // namespace karvel
