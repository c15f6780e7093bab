// The exported C interface of an unpacking module (archive/RarDll.h), the
// same in every module; the module's own ModuleReader walks the archive.
//
// Behaviour where the interface leaves room:
//  - A missing or unreadable file gives ERAR_EOPEN; the reader decides
//    what else cannot be opened.
//  - Names are handed out in UTF-8 (narrow fields) and as wchar_t (wide
//    fields); the 260-character name of RARHeaderData is cut to fit, while
//    extraction always uses the full name.
//  - PackSize is, when listing, the bytes from the entry's start to the
//    next entry's start (the archive's own headers counted with the first
//    entry, everything up to the end of the file with the last); when
//    extracting it is the packed data size as far as the reader knows it.
//  - When listing, RAR_TEST is the same as RAR_SKIP and RAR_EXTRACT fails.
//  - A failure of the reader (a header that cannot be read, damaged,
//    encrypted or unsupported data) ends the walk: every later call on
//    that archive gives the same result. Refused names and write errors do
//    not; the walk can go on with the next entry.
//  - RAR_EXTRACT works as archive/module/EntryWriter.h says.
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "karvel/archive/RarDll.h"
#include "karvel/archive/module/EntryWriter.h"
#include "karvel/archive/module/ModuleReader.h"

#if defined(_WIN32)
#define NVX_EXPORT extern "C" __declspec(dllexport)
#else
#define NVX_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace fs = std::filesystem;
using namespace karvel::module;

namespace {

struct OpenArchive {
  std::unique_ptr<ModuleReader> reader;
  unsigned mode = RAR_OM_LIST;
  std::string name;
  long long fileSize = 0;
  ModuleEntry entry;           // the current entry
  bool dataPending = false;    // header read, data not yet consumed
  int failure = ERAR_SUCCESS;  // once set, every later call gives it
  // Listing reads one header ahead, so that an entry's packed size (the
  // bytes from its start to the next one's) is known when it is handed out.
  bool primed = false;
  ModuleEntry ahead;
  int aheadRc = ERAR_SUCCESS;
  long long packSize = 0;
  KnownFolders folders;  // extracting: the folders found on disk so far
};

// Results of the reader after which its place in the archive is lost.
bool EndsTheWalk(int rc) {
  return rc != ERAR_SUCCESS && rc != ERAR_END_ARCHIVE && rc != ERAR_ECREATE && rc != ERAR_EWRITE &&
         rc != ERAR_EREFERENCE;
}

int Checked(OpenArchive& arc, int rc) {
  if (EndsTheWalk(rc)) arc.failure = rc;
  return rc;
}

// Copies `text` into a fixed field, cut to fit and always terminated.
template <size_t N, typename Char>
void CopyField(Char (&field)[N], const std::basic_string<Char>& text) {
  const size_t n = text.size() < N - 1 ? text.size() : N - 1;
  std::memcpy(field, text.data(), n * sizeof(Char));
  field[n] = 0;
}

std::wstring WideFromUtf8(const std::string& s) {
  std::wstring out;
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    const int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
    char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
    ++i;
    for (int k = 0; k < extra && i < s.size(); ++k, ++i) cp = (cp << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
    if constexpr (sizeof(wchar_t) == 2) {
      if (cp >= 0x10000) {
        cp -= 0x10000;
        out += static_cast<wchar_t>(0xD800 + (cp >> 10));
        out += static_cast<wchar_t>(0xDC00 + (cp & 0x3FF));
        continue;
      }
    }
    out += static_cast<wchar_t>(cp);
  }
  return out;
}

unsigned DosTime(const EntryTime& t) {
  if (!t.set) return 0;
  const auto secs = static_cast<std::time_t>(t.sec);
  std::tm tm{};
  // The reentrant forms: std::localtime looks at the system's time zone
  // file again on every call, once for each header (opening an archive
  // takes the time zone as it then is).
#if defined(_WIN32)
  if (localtime_s(&tm, &secs) != 0) return 0;
#else
  if (!localtime_r(&secs, &tm)) return 0;
#endif
  if (tm.tm_year < 80) return 0;
  return static_cast<unsigned>(((tm.tm_year - 80) << 25) | ((tm.tm_mon + 1) << 21) | (tm.tm_mday << 16) |
                               (tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2));
}

// Windows file time (100 ns since 1601); 0 when the time is not carried.
unsigned long long FileTime(const EntryTime& t) {
  if (!t.set) return 0;
  return static_cast<unsigned long long>(t.sec + 11644473600LL) * 10000000ULL +
         static_cast<unsigned long long>(t.nsec / 100);
}

void SplitFileTime(const EntryTime& t, unsigned& low, unsigned& high) {
  const unsigned long long v = FileTime(t);
  low = static_cast<unsigned>(v);
  high = static_cast<unsigned>(v >> 32);
}

// Listing: reads the next header into arc.ahead.
void ReadAhead(OpenArchive& arc) {
  arc.ahead = ModuleEntry{};
  arc.aheadRc = arc.reader->Next(arc.ahead);
}

int NextListedHeader(OpenArchive& arc) {
  if (!arc.primed) {
    arc.primed = true;
    ReadAhead(arc);
  }
  if (arc.aheadRc != ERAR_SUCCESS) return Checked(arc, arc.aheadRc);
  arc.entry = std::move(arc.ahead);
  const long long pos = arc.entry.headerPos;
  ReadAhead(arc);
  arc.packSize = arc.aheadRc == ERAR_SUCCESS       ? arc.ahead.headerPos - pos
                 : arc.aheadRc == ERAR_END_ARCHIVE ? arc.fileSize - pos
                                                   : 0;
  if (arc.packSize < 0) arc.packSize = 0;
  arc.dataPending = true;
  return ERAR_SUCCESS;
}

// Reads the next header into arc.entry; ERAR_SUCCESS, ERAR_END_ARCHIVE or the failure.
int NextHeader(OpenArchive& arc) {
  if (arc.failure != ERAR_SUCCESS) return arc.failure;
  if (arc.mode != RAR_OM_EXTRACT) return NextListedHeader(arc);
  arc.entry = ModuleEntry{};
  arc.dataPending = false;
  const int rc = Checked(arc, arc.reader->Next(arc.entry));
  if (rc != ERAR_SUCCESS) return rc;
  arc.packSize = static_cast<long long>(arc.entry.packSize);
  arc.dataPending = true;
  return ERAR_SUCCESS;
}

// Reads the next header of archive `handle` into the fields that both
// header forms have; null (with `rc` set) when there is none.
template <typename Header>
OpenArchive* ReadNext(void* handle, Header* hp, int& rc) {
  rc = ERAR_UNKNOWN;
  if (!handle || !hp) return nullptr;
  auto& arc = *static_cast<OpenArchive*>(handle);
  if ((rc = NextHeader(arc)) != ERAR_SUCCESS) return nullptr;
  Header& h = *hp;
  const ModuleEntry& e = arc.entry;
  CopyField(h.ArcName, arc.name);
  CopyField(h.FileName, e.name);
  h.Flags = (e.kind == EntryKind::Folder ? RHDF_DIRECTORY : 0u) | (e.encrypted ? RHDF_ENCRYPTED : 0u);
  h.PackSize = static_cast<unsigned>(static_cast<unsigned long long>(arc.packSize));
  h.UnpSize = static_cast<unsigned>(e.unpSize);
  h.HostOS = e.hostOS;
  h.FileCRC = e.fileCRC;
  h.FileTime = DosTime(e.mtime);
  h.UnpVer = e.unpVer;
  h.Method = e.method;
  h.FileAttr = e.fileAttr;
  h.CmtSize = 0;
  h.CmtState = 0;
  return &arc;
}

}  // namespace

NVX_EXPORT void* KARVEL_RAR_CALL RAROpenArchiveEx(RAROpenArchiveDataEx* data) {
  if (!data) return nullptr;
  data->CmtSize = 0;
  data->CmtState = 0;
  data->Flags = 0;
#if !defined(_WIN32)
  tzset();
#endif
  auto arc = std::make_unique<OpenArchive>();
  arc->mode = data->OpenMode;
  fs::path path;
  if (data->ArcName) {
    arc->name = data->ArcName;
    path = fs::path(arc->name);
  } else if (data->ArcNameW) {
    path = fs::path(data->ArcNameW);
  } else {
    data->OpenResult = ERAR_EOPEN;
    return nullptr;
  }
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) {
    data->OpenResult = ERAR_EOPEN;
    return nullptr;
  }
  arc->fileSize = static_cast<long long>(fs::file_size(path, ec));
  int rc = ERAR_SUCCESS;
  unsigned flags = 0;
  arc->reader = OpenReader(path, rc, flags);
  if (!arc->reader) {
    data->OpenResult = rc == ERAR_SUCCESS ? ERAR_UNKNOWN : rc;
    return nullptr;
  }
  data->Flags = flags;
  data->OpenResult = ERAR_SUCCESS;
  return arc.release();
}

NVX_EXPORT int KARVEL_RAR_CALL RARCloseArchive(void* handle) {
  if (!handle) return ERAR_ECLOSE;
  delete static_cast<OpenArchive*>(handle);
  return ERAR_SUCCESS;
}

NVX_EXPORT int KARVEL_RAR_CALL RARReadHeader(void* handle, RARHeaderData* h) {
  int rc;
  ReadNext(handle, h, rc);
  return rc;
}

NVX_EXPORT int KARVEL_RAR_CALL RARReadHeaderEx(void* handle, RARHeaderDataEx* h) {
  int rc;
  const OpenArchive* arc = ReadNext(handle, h, rc);
  if (!arc) return rc;
  const ModuleEntry& e = arc->entry;
  CopyField(h->ArcNameW, WideFromUtf8(arc->name));
  CopyField(h->FileNameW, WideFromUtf8(e.name));
  h->PackSizeHigh = static_cast<unsigned>(static_cast<unsigned long long>(arc->packSize) >> 32);
  h->UnpSizeHigh = static_cast<unsigned>(e.unpSize >> 32);
  h->DictSize = 0;
  h->HashType = 0;
  std::memset(h->Hash, 0, sizeof h->Hash);
  h->DirTarget = 0;
  h->RedirType = e.redirType;
  if (h->RedirName && h->RedirNameSize > 0) {
    const std::wstring w = WideFromUtf8(e.redirType == REDIR_NONE ? std::string() : e.target);
    const size_t n = w.size() < h->RedirNameSize - 1 ? w.size() : h->RedirNameSize - 1;
    std::memcpy(h->RedirName, w.data(), n * sizeof(wchar_t));
    h->RedirName[n] = 0;
  }
  SplitFileTime(e.mtime, h->MtimeLow, h->MtimeHigh);
  SplitFileTime(e.ctime, h->CtimeLow, h->CtimeHigh);
  SplitFileTime(e.atime, h->AtimeLow, h->AtimeHigh);
  return ERAR_SUCCESS;
}

NVX_EXPORT int KARVEL_RAR_CALL RARProcessFile(void* handle, int operation, char* destPath, char* destName) {
  if (!handle) return ERAR_UNKNOWN;
  auto& arc = *static_cast<OpenArchive*>(handle);
  if (arc.failure != ERAR_SUCCESS) return arc.failure;
  if (!arc.dataPending) return ERAR_UNKNOWN;
  if (arc.mode != RAR_OM_EXTRACT) {
    // Listing has already read past the data: skipping and testing (which
    // means skipping here) are done.
    if (operation != RAR_SKIP && operation != RAR_TEST) return ERAR_UNKNOWN;
    arc.dataPending = false;
    return ERAR_SUCCESS;
  }
  ModuleReader& reader = *arc.reader;
  const ModuleEntry& e = arc.entry;
  int rc;
  switch (operation) {
    case RAR_SKIP: rc = reader.Skip(); break;
    case RAR_TEST:
      rc = e.encrypted ? ERAR_MISSING_PASSWORD : e.kind == EntryKind::File ? reader.Read(nullptr) : reader.Skip();
      break;
    case RAR_EXTRACT: rc = ExtractEntry(reader, e, destPath, destName, &arc.folders); break;
    default: return ERAR_UNKNOWN;
  }
  arc.dataPending = false;
  return Checked(arc, rc);
}
