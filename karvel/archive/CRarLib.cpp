/*
 * Lists and unpacks archives through a module loaded at run time, whose functions are looked up by
 * name before each operation. Extraction writes to a staging folder beside the destination, then
 * moves the tree into place by renames that can be undone. The combined operation runs the listing
 * on a second thread, with its own open handle and error text, while the calling thread unpacks.
 * The two meet before the move, so a failed listing still keeps the destination unchanged.
 */
#include "karvel/archive/CRarLib.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "karvel/archive/RarDll.h"
#include "karvel/archive/detail/EntryPath.h"
#include "karvel/base/Log.h"
#include "karvel/platform/DynLib.h"
#include "karvel/platform/Path.h"

namespace karvel {
namespace fs = std::filesystem;
namespace {

// The texts are string literals, so callers may hold the pointer without owning it.
const char* ReasonText(int code) {
  switch (code) {
    case ERAR_NO_MEMORY: return "out of memory";
    case ERAR_BAD_DATA: return "damaged data or checksum error";
    case ERAR_BAD_ARCHIVE: return "not a valid archive";
    case ERAR_UNKNOWN_FORMAT: return "unknown archive format";
    case ERAR_EOPEN: return "cannot open the archive";
    case ERAR_ECREATE: return "cannot create the file, or its place is refused";
    case ERAR_ECLOSE: return "cannot close the file";
    case ERAR_EREAD: return "read error";
    case ERAR_EWRITE: return "write error";
    case ERAR_SMALL_BUF: return "buffer too small";
    case ERAR_MISSING_PASSWORD: return "encrypted data";
    case ERAR_BAD_PASSWORD: return "wrong password";
    case ERAR_EREFERENCE: return "link target refused or missing";
    default: return "unknown error";
  }
}

// Why the module could not open the archive at `native`: a missing file is
// told apart from a file that is no archive it can read.
const char* OpenFailure(const std::string& native, int code) {
  std::error_code ec;
  if (!fs::exists(fs::path(native), ec)) return "no such file";
  if (fs::is_directory(fs::path(native), ec)) return "a folder, not an archive";
  // A null handle can come with a result still at its zero start value, ERAR_SUCCESS; that case is
  // reported as "cannot open the archive" instead of falling through to "unknown error".
  return ReasonText(code == ERAR_SUCCESS ? ERAR_EOPEN : code);
}

// The folder `dest` as an absolute path without trailing separators.
fs::path FolderPath(const char* dest) {
  std::string native = platform::NativePath(dest);
  while (native.size() > 1 && (native.back() == '/' || native.back() == '\\')) native.pop_back();
  std::error_code ec;
  const fs::path abs = fs::absolute(native.empty() ? fs::path(".") : fs::path(native), ec);
  return ec ? fs::path(native) : abs.lexically_normal();
}

// A new, empty folder "<dest><tag><n>" beside `dest`, readable only by its
// owner; empty when none can be made.
fs::path NewSibling(const fs::path& dest, const char* tag) {
  // The folder shares the destination's parent so that later renames normally stay on one file
  // system; a rename does not copy files across file systems.
  const std::string base = dest.filename().string() + tag;
  for (int n = 0; n < 1000; ++n) {
    fs::path p = dest.parent_path() / (base + std::to_string(n));
    std::error_code ec;
    // A false result covers both a name already taken and a failure, so the next number is tried
    // either way: with "out.unpack0" present, "out.unpack1" is made.
    if (fs::create_directory(p, ec)) {
      fs::permissions(p, fs::perms::owner_all, ec);
      return p;
    }
  }
  return {};
}

// Moves the extracted tree into the destination `dest` by renames only:
// folders that exist on both sides are merged, anything else already there
// is first moved aside into a folder beside `dest` (made when first needed).
// Every rename is recorded so that Undo can put things back.
class TreeMove {
 public:
  explicit TreeMove(const fs::path& dest) : m_dest(dest) {}
  // Drops what was moved aside, unless an undo could not put it all back.
  ~TreeMove() {
    // After a failed Merge, Undo must run before this destructor, or the replaced files still
    // parked in m_aside are deleted. When Undo could not return one, the folder stays because it
    // holds the user's data.
    std::error_code ec;
    if (!m_aside.empty() && !m_undoFailed) fs::remove_all(m_aside, ec);
  }

  // Moves the contents of folder `from` into folder `to`; false on the first
  // rename that fails.
  bool Merge(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    // The names are collected first because the loop below renames entries out of the folder that
    // would otherwise still be iterated.
    std::vector<fs::path> children;
    for (const auto& e : fs::directory_iterator(from, ec)) children.push_back(e.path());
    if (ec) return false;
    for (const auto& child : children) {
      const fs::path target = to / child.filename();
      // The status is that of the entry itself, not of a link's target, so a link to a folder is
      // moved aside rather than merged through.
      const auto have = fs::symlink_status(target, ec);
      if (fs::is_directory(fs::symlink_status(child, ec)) && fs::is_directory(have)) {
        // The emptied source folder is left behind and goes when the caller removes the staging
        // tree.
        if (!Merge(child, target)) return false;
        continue;
      }
      if (fs::exists(have)) {
        if (m_aside.empty() && (m_aside = NewSibling(m_dest, ".replaced")).empty()) return false;
        // The count of recorded moves gives a unique name even for equal file names from different
        // folders. The first replaced file is parked as "0"; parking it and moving in its
        // successor make two records, so the next one is "2" at the earliest.
        const fs::path parked = m_aside / std::to_string(m_done.size());
        if (!Rename(target, parked)) return false;
      }
      if (!Rename(child, target)) return false;
    }
    return true;
  }

  // Puts everything back where it was, newest move first.
  void Undo() {
    std::error_code ec;
    // Reverse order matters: the new file must leave its place before the parked one can return
    // there. A failed step does not stop the rest.
    for (std::size_t i = m_done.size(); i-- > 0;) {
      fs::rename(m_done[i].second, m_done[i].first, ec);
      if (ec) m_undoFailed = true;
    }
    m_done.clear();
  }

 private:
  bool Rename(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::rename(from, to, ec);
    if (ec) return false;
    // Recorded only after the rename succeeded, so Undo does not try to reverse a move that did
    // not happen.
    m_done.emplace_back(from, to);
    return true;
  }

  fs::path m_dest;
  fs::path m_aside;
  bool m_undoFailed = false;
  // Pairs of old and new path, in the order the renames were made.
  std::vector<std::pair<fs::path, fs::path>> m_done;
};

// The cast is unchecked: Fn must match the signature and calling convention of the module's
// function.
template <typename Fn>
Fn Lookup(void* module, const char* name) {
  return reinterpret_cast<Fn>(platform::ModuleSymbol(module, name));
}

}  // namespace

CRarLib::CRarLib()
    : m_hDll(nullptr),
      m_pfnOpen(nullptr),
      m_pfnClose(nullptr),
      m_pfnReadHeader(nullptr),
      m_pfnProcessFile(nullptr),
      m_pfnReadHeaderEx(nullptr) {
  std::string name, why;
  for (const char* base : {"nvxzip", "nvxz"}) {
    // The first module that loads ends the constructor with m_strError empty. After two failures
    // `name` and `why` describe the second attempt, which the message relies on.
    name = platform::ModuleFileName(base);
    if ((m_hDll = platform::LoadModule(name.c_str()))) return;
    why = platform::ModuleError();
  }
  const std::string folder = platform::ModuleFolder();
  m_strError.Format("Load Error: %s could not be loaded (%s and %s looked for in %s%s%s)", name.c_str(),
                    platform::ModuleFileName("nvxzip").c_str(), name.c_str(),
                    folder.empty() ? "no known folder" : folder.c_str(), why.empty() ? "" : ": ", why.c_str());
}

CRarLib::~CRarLib() {
  m_arrEntries.RemoveAll();
  platform::FreeModule(m_hDll);
}

// Sets just one of the two header pointers, so running both passes needs a call with each value.
// When several functions are missing, the message names the first in the order tested below.
bool CRarLib::BindEntryPoints(bool extendedHeader) {
  m_pfnOpen = Lookup<RAROpenArchiveExFn>(m_hDll, "RAROpenArchiveEx");
  m_pfnClose = Lookup<RARCloseArchiveFn>(m_hDll, "RARCloseArchive");
  m_pfnProcessFile = Lookup<RARProcessFileFn>(m_hDll, "RARProcessFile");
  const char* header = extendedHeader ? "RARReadHeaderEx" : "RARReadHeader";
  bool haveHeader;
  if (extendedHeader)
    haveHeader = (m_pfnReadHeaderEx = Lookup<RARReadHeaderExFn>(m_hDll, header)) != nullptr;
  else
    haveHeader = (m_pfnReadHeader = Lookup<RARReadHeaderFn>(m_hDll, header)) != nullptr;
  const char* missing = !m_pfnOpen          ? "RAROpenArchiveEx"
                        : !m_pfnClose       ? "RARCloseArchive"
                        : !m_pfnProcessFile ? "RARProcessFile"
                        : !haveHeader       ? header
                                            : nullptr;
  if (missing) m_strError.Format("Load Error: the unpacking module has no %s", missing);
  return missing == nullptr;
}

bool CRarLib::List(const char* archive) {
  if (!m_hDll || !BindEntryPoints(true)) return false;
  return ListEntries(archive, platform::NativePath(archive), m_strError);
}

// Failures go to `error` rather than m_strError because this may run beside an extraction that
// writes m_strError.
bool CRarLib::ListEntries(const char* archive, const std::string& native, CString& error) {
  std::string path = native;
  RAROpenArchiveDataEx open{};
  open.ArcName = path.data();
  open.OpenMode = RAR_OM_LIST;
  void* handle = m_pfnOpen(&open);
  if (!handle || open.OpenResult != ERAR_SUCCESS) {
    if (handle) m_pfnClose(handle);
    error.Format("Open Error: Failed to open file: %s (%s)", archive ? archive : "",
                 OpenFailure(path, static_cast<int>(open.OpenResult)));
    return false;
  }
  // Cleared only once the archive is open, so a failed open leaves the previous entries in place.
  m_arrEntries.RemoveAll();
  auto header = std::make_unique<RARHeaderDataEx>();
  std::vector<char> comment(16384);
  bool ok = true;
  for (;;) {
    *header = RARHeaderDataEx{};
    // Resetting the header wiped these two fields, so they are set again for each entry.
    header->CmtBuf = comment.data();
    header->CmtBufSize = static_cast<unsigned>(comment.size());
    const int rc = m_pfnReadHeaderEx(handle, header.get());
    if (rc == ERAR_END_ARCHIVE) break;
    if (rc != ERAR_SUCCESS) {
      error.Format("Read Error: %s in %s", ReasonText(rc), archive ? archive : "");
      ok = false;
      break;
    }
    CRarEntry entry;
    entry.m_strName = header->FileName;
    // The halves are joined as high * 2^32 + low: high 1 and low 5 give 4294967301. Widening
    // before the shift keeps the high bits.
    entry.m_nPackSize = (static_cast<long long>(header->PackSizeHigh) << 32) | header->PackSize;
    entry.m_nUnpSize = (static_cast<long long>(header->UnpSizeHigh) << 32) | header->UnpSize;
    m_arrEntries.Add(entry);
    // RAR_SKIP passes over the entry's data so that the next read finds the following header.
    if (m_pfnProcessFile(handle, RAR_SKIP, nullptr, nullptr) != ERAR_SUCCESS) break;
  }
  m_pfnClose(handle);
  return ok;
}

bool CRarLib::Extract(int verbose) {
  if (!m_hDll || !BindEntryPoints(false)) return false;
  return ExtractBound(verbose, nullptr);
}

// The order is unpack to staging, close the archive, ask `keep`, then move. `keep` is not called
// when unpacking failed, so a caller cannot count on it for cleanup.
bool CRarLib::ExtractBound(int verbose, const std::function<bool()>& keep) {
  std::string path = platform::NativePath(m_strArchive);
  RAROpenArchiveDataEx open{};
  open.ArcName = path.data();
  open.OpenMode = RAR_OM_EXTRACT;
  void* handle = m_pfnOpen(&open);
  if (!handle || open.OpenResult != ERAR_SUCCESS) {
    if (handle) m_pfnClose(handle);
    m_strError.Format("Open Error: Failed to open RAR file %s (%s)", static_cast<const char*>(m_strArchive),
                      OpenFailure(path, static_cast<int>(open.OpenResult)));
    return false;
  }
  // The module takes paths in the system's narrow encoding: the folder's
  // native form serves as it stands.
  const fs::path dest = FolderPath(m_strDestDir);
  const fs::path staging = NewSibling(dest, ".unpack");
  bool ok = !staging.empty();
  if (!ok)
    m_strError.Format("Extract Error: cannot make a temporary folder beside %s", dest.string().c_str());
  else
    ok = ExtractEntries(handle, staging.string().c_str(), verbose);
  m_pfnClose(handle);
  if (ok && keep) ok = keep();
  if (ok) {
    TreeMove move(dest);
    if (!(ok = move.Merge(staging, dest))) {
      // Must happen while `move` is alive, since its destructor discards the parked files.
      move.Undo();
      m_strError.Format("Extract Error: cannot move the extracted files into %s", dest.string().c_str());
    }
  }
  std::error_code ec;
  // Runs after success too, when merged folders leave their empty shells in staging.
  if (!staging.empty()) fs::remove_all(staging, ec);
  return ok;
}

int CRarLib::ListAndExtract(int verbose) {
  auto oneAfterTheOther = [&] {
    if (!List(m_strArchive)) return -1;
    return Extract(verbose) ? 0 : -3;
  };
  // Entry lines are logged only for archives whose listing went through.
  if (verbose == 1) return oneAfterTheOther();
  // A missing entry point fails there with its message.
  if (!m_hDll || !BindEntryPoints(true) || !BindEntryPoints(false)) return oneAfterTheOther();
  // Both header functions are bound at this point, so the two passes only read the shared pointers
  // while they overlap.
  const std::string native = platform::NativePath(m_strArchive);
  const char* archive = m_strArchive;
  CString listError;
  bool listed = false;
  // Declared after the variables the thread uses by reference: it is destroyed, and thereby
  // joined, before they are.
  std::jthread lister;
  try {
    lister = std::jthread([&] { listed = ListEntries(archive, native, listError); });
  } catch (const std::system_error&) {
    return oneAfterTheOther();  // no thread to be had
  }
  const bool extracted = ExtractBound(verbose, [&] {
    // Joining first makes the thread's write to `listed` visible here and holds back the move
    // until the listing has ended.
    lister.join();
    return listed;
  });
  // Still joinable when the extraction failed before asking `keep`; `listed` and `listError` may
  // be read only after this.
  if (lister.joinable()) lister.join();
  // An archive that neither pass can open thus gives -1 with the listing's message, not -3.
  if (!listed) {
    m_strError = listError;
    return -1;
  }
  return extracted ? 0 : -3;
}

// Reading a header and processing its entry alternate until the module reports the end, the only
// way to return true. The first failure stops the walk, and the caller discards what was already
// written.
bool CRarLib::ExtractEntries(void* handle, const char* dest, int verbose) {
  std::string folder(dest);
  RARHeaderData header{};
  for (;;) {
    header = RARHeaderData{};
    int rc = m_pfnReadHeader(handle, &header);
    if (rc == ERAR_END_ARCHIVE) return true;
    if (rc != ERAR_SUCCESS) {
      m_strError.Format("Extract Error: %s in %s", ReasonText(rc), static_cast<const char*>(m_strArchive));
      return false;
    }
    if (verbose == 1) LogTrace("Init", 1, "Extracting: %s ..", header.FileName);
    // An empty result means the name is refused; the test comes before processing so that nothing
    // is written for such an entry.
    if (NormalEntryPath(header.FileName).empty()) {
      m_strError.Format("Extract Error: the entry name leaves the destination: %s", header.FileName);
      return false;
    }
    rc = m_pfnProcessFile(handle, RAR_EXTRACT, folder.data(), nullptr);
    if (rc != ERAR_SUCCESS) {
      m_strError.Format("Extract Error: %s: %s", ReasonText(rc), header.FileName);
      return false;
    }
  }
}

}  // namespace karvel
