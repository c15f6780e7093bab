// The project's unpacking module: the C interface of archive/RarDll.h on top
// of libarchive's RAR readers (formats 4 and 5).
//
// Behaviour where the interface leaves room:
//  - Only RAR archives are opened; anything else gives ERAR_BAD_ARCHIVE, a
//    missing or unreadable file ERAR_EOPEN.
//  - Names are handed out in UTF-8 (narrow fields) and as wchar_t (wide
//    fields); the 260-character name of RARHeaderData is cut to fit, while
//    extraction always uses the full name. PackSize is 0: the reader does not
//    tell how many bytes an entry takes in the archive.
//  - Any failure of the reader ends the walk: a header that cannot be read,
//    an entry without a name, damaged or encrypted data (ERAR_BAD_DATA,
//    ERAR_MISSING_PASSWORD) and every later call on that archive fail alike.
//  - RAR_EXTRACT writes below `destPath` (or to `destName` when given) and
//    refuses (ERAR_ECREATE) names that would leave the folder, that go
//    through a symbolic link or non-folder on disk, or whose final place is
//    a symbolic link. Symbolic links are made only with relative targets
//    without ".." parts, hard links only to entries below the same folder
//    (ERAR_EREFERENCE otherwise). A file that fails half-way is removed.
//  - Files get their permission bits (without set-id and sticky bits) and
//    modification time; folders always stay writable by their owner.
#include <archive.h>
#include <archive_entry.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "archive/EntryPath.h"
#include "archive/RarDll.h"

#if defined(_WIN32)
#define NVX_EXPORT extern "C" __declspec(dllexport)
#else
#define NVX_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace fs = std::filesystem;

namespace {

constexpr size_t kReadBlock = 1 << 20;

struct ReaderDeleter {
  void operator()(archive* a) const { archive_read_free(a); }
};

struct OpenArchive {
  std::unique_ptr<archive, ReaderDeleter> reader;
  unsigned mode = RAR_OM_LIST;
  std::string name;
  archive_entry* entry = nullptr;  // owned by the reader
  bool dataPending = false;        // header read, data not yet consumed
  int failure = ERAR_SUCCESS;      // once set, every later call gives it
};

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
    for (int k = 0; k < extra && i < s.size(); ++k, ++i)
      cp = (cp << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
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

std::string EntryName(archive_entry* e) {
  const char* name = archive_entry_pathname_utf8(e);
  if (!name) name = archive_entry_pathname(e);
  return name ? name : "";
}

unsigned DosTime(time_t t) {
  const std::tm* tm = std::localtime(&t);
  if (!tm || tm->tm_year < 80) return 0;
  return static_cast<unsigned>(((tm->tm_year - 80) << 25) | ((tm->tm_mon + 1) << 21) |
                               (tm->tm_mday << 16) | (tm->tm_hour << 11) | (tm->tm_min << 5) |
                               (tm->tm_sec / 2));
}

// Windows file time (100 ns since 1601) of a POSIX time.
unsigned long long FileTime(time_t t, long nsec) {
  return (static_cast<unsigned long long>(t) + 11644473600ULL) * 10000000ULL +
         static_cast<unsigned long long>(nsec / 100);
}

int ReaderFailure(OpenArchive& arc) {
  arc.failure = archive_read_has_encrypted_entries(arc.reader.get()) > 0 ? ERAR_MISSING_PASSWORD
                                                                          : ERAR_BAD_DATA;
  return arc.failure;
}

// Reads the next header into arc.entry; ERAR_SUCCESS, ERAR_END_ARCHIVE or the failure.
int NextHeader(OpenArchive& arc) {
  if (arc.failure != ERAR_SUCCESS) return arc.failure;
  archive* a = arc.reader.get();
  if (arc.dataPending) {
    arc.dataPending = false;
    if (archive_read_data_skip(a) != ARCHIVE_OK) return ReaderFailure(arc);
  }
  const int r = archive_read_next_header(a, &arc.entry);
  if (r == ARCHIVE_EOF) return ERAR_END_ARCHIVE;
  if (r < ARCHIVE_WARN || EntryName(arc.entry).empty()) return ReaderFailure(arc);
  arc.dataPending = true;
  return ERAR_SUCCESS;
}

template <typename Header>
void FillCommon(const OpenArchive& arc, Header& h) {
  archive_entry* e = arc.entry;
  const auto size = static_cast<unsigned long long>(archive_entry_size(e));
  h.Flags = (archive_entry_filetype(e) == AE_IFDIR ? RHDF_DIRECTORY : 0u) |
            (archive_entry_is_encrypted(e) ? RHDF_ENCRYPTED : 0u);
  h.PackSize = 0;
  h.UnpSize = static_cast<unsigned>(size);
  h.HostOS = 3;
  h.FileCRC = 0;
  h.FileTime = DosTime(archive_entry_mtime(e));
  h.UnpVer = archive_format(arc.reader.get()) == ARCHIVE_FORMAT_RAR_V5 ? 50 : 29;
  h.Method = 0;
  h.FileAttr = static_cast<unsigned>(archive_entry_mode(e));
  h.CmtSize = 0;
  h.CmtState = 0;
}

// True when no existing part of base/rel (the last part included when
// `last` is set) is a symbolic link, and every existing part before the
// last is a folder.
bool PlainPath(const fs::path& base, const std::string& rel, bool last) {
  fs::path p = base;
  const fs::path relPath(rel);
  for (auto it = relPath.begin(); it != relPath.end();) {
    p /= *it;
    const bool isLast = ++it == relPath.end();
    std::error_code ec;
    const auto st = fs::symlink_status(p, ec);
    if (ec || !fs::exists(st)) return true;  // nothing on disk from here on
    if (fs::is_symlink(st)) return isLast && !last;
    if (!isLast && !fs::is_directory(st)) return false;
  }
  return true;
}

void SetFileTime(const fs::path& p, archive_entry* e) {
  if (!archive_entry_mtime_is_set(e)) return;
  const auto sys = std::chrono::system_clock::from_time_t(archive_entry_mtime(e));
  std::error_code ec;
  fs::last_write_time(p, std::chrono::file_clock::from_sys(sys), ec);
}

// Passes over the current entry's data (folders and links).
int SkipData(OpenArchive& arc) {
  arc.dataPending = false;
  return archive_read_data_skip(arc.reader.get()) == ARCHIVE_OK ? ERAR_SUCCESS : ReaderFailure(arc);
}

// Copies the current entry's data to `out` (null: reads and drops it).
int CopyData(OpenArchive& arc, std::FILE* out) {
  archive* a = arc.reader.get();
  const void* buf = nullptr;
  size_t len = 0;
  la_int64_t offset = 0;
  long long written = 0;
  arc.dataPending = false;
  for (;;) {
    const int r = archive_read_data_block(a, &buf, &len, &offset);
    if (r == ARCHIVE_EOF) break;
    if (r != ARCHIVE_OK) return ReaderFailure(arc);
    if (out) {
      if (offset != written && std::fseek(out, static_cast<long>(offset), SEEK_SET) != 0)
        return ERAR_EWRITE;
      if (std::fwrite(buf, 1, len, out) != len) return ERAR_EWRITE;
    }
    written = offset + static_cast<long long>(len);
  }
  if (archive_entry_size_is_set(arc.entry) && written < archive_entry_size(arc.entry))
    return arc.failure = ERAR_BAD_DATA;
  return ERAR_SUCCESS;
}

int WriteFile(OpenArchive& arc, const fs::path& target) {
  std::error_code ec;
  fs::create_directories(target.parent_path(), ec);
  std::FILE* out = std::fopen(target.string().c_str(), "wb");
  if (!out) return ERAR_ECREATE;
  std::setvbuf(out, nullptr, _IOFBF, 1 << 18);
  int rc = CopyData(arc, out);
  if (std::fclose(out) != 0 && rc == ERAR_SUCCESS) rc = ERAR_EWRITE;
  if (rc != ERAR_SUCCESS) {
    fs::remove(target, ec);
    return rc;
  }
  fs::permissions(target, static_cast<fs::perms>(archive_entry_perm(arc.entry) & 0777), ec);
  SetFileTime(target, arc.entry);
  return ERAR_SUCCESS;
}

int ExtractEntry(OpenArchive& arc, const char* destPath, const char* destName) {
  archive_entry* e = arc.entry;
  if (archive_entry_is_encrypted(e)) return arc.failure = ERAR_MISSING_PASSWORD;
  const std::string rel = karvel::NormalEntryPath(EntryName(e).c_str());
  if (rel.empty()) return ERAR_ECREATE;
  fs::path base = destPath && *destPath ? fs::path(destPath) : fs::path(".");
  fs::path target = base / rel;
  if (destName && *destName) {
    target = destName;
    base = target.parent_path();
    if (!PlainPath(base, target.filename().string(), true)) return ERAR_ECREATE;
  } else if (!PlainPath(base, rel, true)) {
    return ERAR_ECREATE;
  }
  std::error_code ec;
  const auto type = archive_entry_filetype(e);
  if (const char* hard = archive_entry_hardlink_utf8(e); hard && *hard) {
    const std::string from = karvel::NormalEntryPath(hard);
    if (from.empty() || !PlainPath(base, from, true) || !fs::is_regular_file(base / from))
      return ERAR_EREFERENCE;
    fs::remove(target, ec);
    fs::create_directories(target.parent_path(), ec);
    fs::create_hard_link(base / from, target, ec);
    return ec ? ERAR_ECREATE : SkipData(arc);
  }
  if (type == AE_IFLNK) {
    const char* to = archive_entry_symlink_utf8(e);
    if (!to) to = archive_entry_symlink(e);
    if (!karvel::SafeLinkTarget(to)) return ERAR_EREFERENCE;
    if (fs::is_directory(fs::symlink_status(target, ec))) return ERAR_ECREATE;
    fs::remove(target, ec);
    fs::create_directories(target.parent_path(), ec);
    fs::create_symlink(to, target, ec);
    return ec ? ERAR_ECREATE : SkipData(arc);
  }
  if (type == AE_IFDIR) {
    fs::create_directories(target, ec);
    if (!fs::is_directory(fs::symlink_status(target, ec))) return ERAR_ECREATE;
    fs::permissions(target,
                    static_cast<fs::perms>((archive_entry_perm(e) & 0777) | 0700), ec);
    return SkipData(arc);
  }
  if (type != AE_IFREG) return ERAR_ECREATE;  // devices, pipes, sockets
  return WriteFile(arc, target);
}

}  // namespace

NVX_EXPORT void* KARVEL_RAR_CALL RAROpenArchiveEx(RAROpenArchiveDataEx* data) {
  if (!data) return nullptr;
  data->CmtSize = 0;
  data->CmtState = 0;
  data->Flags = 0;
  auto arc = std::make_unique<OpenArchive>();
  arc->mode = data->OpenMode;
  arc->reader.reset(archive_read_new());
  if (!arc->reader) {
    data->OpenResult = ERAR_NO_MEMORY;
    return nullptr;
  }
  archive* a = arc->reader.get();
  archive_read_support_format_rar(a);
  archive_read_support_format_rar5(a);
  int r;
  std::error_code ec;
  if (data->ArcName) {
    arc->name = data->ArcName;
    if (!fs::is_regular_file(arc->name, ec)) {
      data->OpenResult = ERAR_EOPEN;
      return nullptr;
    }
    r = archive_read_open_filename(a, data->ArcName, kReadBlock);
  } else if (data->ArcNameW) {
    r = archive_read_open_filename_w(a, data->ArcNameW, kReadBlock);
  } else {
    data->OpenResult = ERAR_EOPEN;
    return nullptr;
  }
  if (r != ARCHIVE_OK) {
    data->OpenResult = archive_errno(a) == ENOENT ? ERAR_EOPEN : ERAR_BAD_ARCHIVE;
    return nullptr;
  }
  data->OpenResult = ERAR_SUCCESS;
  return arc.release();
}

NVX_EXPORT int KARVEL_RAR_CALL RARCloseArchive(void* handle) {
  if (!handle) return ERAR_ECLOSE;
  delete static_cast<OpenArchive*>(handle);
  return ERAR_SUCCESS;
}

NVX_EXPORT int KARVEL_RAR_CALL RARReadHeader(void* handle, RARHeaderData* h) {
  if (!handle || !h) return ERAR_UNKNOWN;
  auto& arc = *static_cast<OpenArchive*>(handle);
  const int rc = NextHeader(arc);
  if (rc != ERAR_SUCCESS) return rc;
  CopyField(h->ArcName, arc.name);
  CopyField(h->FileName, EntryName(arc.entry));
  FillCommon(arc, *h);
  return ERAR_SUCCESS;
}

NVX_EXPORT int KARVEL_RAR_CALL RARReadHeaderEx(void* handle, RARHeaderDataEx* h) {
  if (!handle || !h) return ERAR_UNKNOWN;
  auto& arc = *static_cast<OpenArchive*>(handle);
  const int rc = NextHeader(arc);
  if (rc != ERAR_SUCCESS) return rc;
  archive_entry* e = arc.entry;
  const std::string name = EntryName(e);
  CopyField(h->ArcName, arc.name);
  CopyField(h->ArcNameW, WideFromUtf8(arc.name));
  CopyField(h->FileName, name);
  CopyField(h->FileNameW, WideFromUtf8(name));
  FillCommon(arc, *h);
  const auto size = static_cast<unsigned long long>(archive_entry_size(e));
  h->PackSizeHigh = 0;
  h->UnpSizeHigh = static_cast<unsigned>(size >> 32);
  h->DictSize = 0;
  h->HashType = 0;
  std::memset(h->Hash, 0, sizeof h->Hash);
  h->DirTarget = 0;
  h->RedirType = REDIR_NONE;
  std::string redir;
  if (const char* hard = archive_entry_hardlink_utf8(e); hard && *hard) {
    h->RedirType = REDIR_HARDLINK;
    redir = hard;
  } else if (archive_entry_filetype(e) == AE_IFLNK) {
    h->RedirType = REDIR_UNIXSYMLINK;
    const char* to = archive_entry_symlink_utf8(e);
    redir = to ? to : "";
  }
  if (h->RedirName && h->RedirNameSize > 0) {
    const std::wstring w = WideFromUtf8(redir);
    const size_t n = w.size() < h->RedirNameSize - 1 ? w.size() : h->RedirNameSize - 1;
    std::memcpy(h->RedirName, w.data(), n * sizeof(wchar_t));
    h->RedirName[n] = 0;
  }
  const auto mtime = FileTime(archive_entry_mtime(e), archive_entry_mtime_nsec(e));
  const auto ctime = FileTime(archive_entry_ctime(e), archive_entry_ctime_nsec(e));
  const auto atime = FileTime(archive_entry_atime(e), archive_entry_atime_nsec(e));
  h->MtimeLow = static_cast<unsigned>(mtime);
  h->MtimeHigh = static_cast<unsigned>(mtime >> 32);
  h->CtimeLow = static_cast<unsigned>(ctime);
  h->CtimeHigh = static_cast<unsigned>(ctime >> 32);
  h->AtimeLow = static_cast<unsigned>(atime);
  h->AtimeHigh = static_cast<unsigned>(atime >> 32);
  return ERAR_SUCCESS;
}

NVX_EXPORT int KARVEL_RAR_CALL RARProcessFile(void* handle, int operation, char* destPath,
                                              char* destName) {
  if (!handle) return ERAR_UNKNOWN;
  auto& arc = *static_cast<OpenArchive*>(handle);
  if (arc.failure != ERAR_SUCCESS) return arc.failure;
  if (!arc.dataPending) return ERAR_UNKNOWN;
  switch (operation) {
    case RAR_SKIP:
      return SkipData(arc);
    case RAR_TEST:
      if (archive_entry_is_encrypted(arc.entry)) return arc.failure = ERAR_MISSING_PASSWORD;
      return archive_entry_filetype(arc.entry) == AE_IFREG ? CopyData(arc, nullptr) : SkipData(arc);
    case RAR_EXTRACT:
      if (arc.mode != RAR_OM_EXTRACT) return ERAR_UNKNOWN;
      return ExtractEntry(arc, destPath, destName);
    default:
      return ERAR_UNKNOWN;
  }
}
