// The project's unpacking module on top of libarchive's RAR readers
// (formats 4 and 5): the archive reader behind the shared entry points of
// ModuleExports.cpp.
//
//  - Only RAR archives are opened; anything else gives ERAR_BAD_ARCHIVE.
//  - libarchive tells no packed sizes or CRCs, and does not check the data
//    of stored RAR 5 entries. For RAR 5 archives the project's own store
//    reader walks the headers beside it: while both name the same entries,
//    headers give the data CRC32, and every entry's data is checked against
//    it (ERAR_BAD_DATA on a mismatch). Where the store reader cannot follow
//    (headers it does not know), the walk goes on without those checks.
//    Packed sizes are 0 (listing still gives the bytes between entries, see
//    ModuleExports.cpp).
//  - An entry without a name, damaged or encrypted data (ERAR_BAD_DATA,
//    ERAR_MISSING_PASSWORD), and data shorter than the entry's size, all
//    end the walk.
#include <archive.h>
#include <archive_entry.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "karvel/archive/RarDll.h"
#include "karvel/archive/module/Crc32.h"
#include "karvel/archive/module/ModuleReader.h"

namespace karvel::module {
namespace {

constexpr size_t kReadBlock = 64 << 10;

struct ReaderDeleter {
  void operator()(archive* a) const { archive_read_free(a); }
};

std::string Utf8OrNative(const char* utf8, const char* native) {
  const char* s = utf8 ? utf8 : native;
  return s ? s : "";
}

EntryTime TimeOf(bool set, time_t sec, long nsec) {
  return set ? EntryTime{true, static_cast<long long>(sec), nsec} : EntryTime{};
}

class LibArchiveReader final : public ModuleReader {
 public:
  // `headers`: the store reader on the same archive, or null.
  LibArchiveReader(archive* a, std::unique_ptr<ModuleReader> headers) : m_reader(a), m_headers(std::move(headers)) {}

  int Next(ModuleEntry& out) override {
    archive* a = m_reader.get();
    m_checkCrc = false;
    const int r = archive_read_next_header(a, &m_entry);
    if (r == ARCHIVE_EOF) return ERAR_END_ARCHIVE;
    if (r < ARCHIVE_WARN) return Failure();
    archive_entry* e = m_entry;
    out.name = Utf8OrNative(archive_entry_pathname_utf8(e), archive_entry_pathname(e));
    if (out.name.empty()) return Failure();
    TakeCrc(out);
    const auto type = archive_entry_filetype(e);
    const char* hard = archive_entry_hardlink_utf8(e);
    if (hard && *hard) {
      out.kind = EntryKind::Hardlink;
      out.redirType = REDIR_HARDLINK;
      out.target = hard;
    } else if (type == AE_IFLNK) {
      out.kind = EntryKind::Symlink;
      out.redirType = REDIR_UNIXSYMLINK;
      out.target = Utf8OrNative(archive_entry_symlink_utf8(e), archive_entry_symlink(e));
    } else {
      out.kind = type == AE_IFDIR ? EntryKind::Folder : type == AE_IFREG ? EntryKind::File : EntryKind::Other;
    }
    out.encrypted = archive_entry_is_encrypted(e);
    out.unpSize = static_cast<unsigned long long>(archive_entry_size(e));
    out.headerPos = archive_read_header_position(a);
    out.hostOS = 3;
    out.unpVer = archive_format(a) == ARCHIVE_FORMAT_RAR_V5 ? 50 : 29;
    out.fileAttr = static_cast<unsigned>(archive_entry_mode(e));
    out.perm = static_cast<unsigned>(archive_entry_perm(e)) & 0777;
    out.mtime = TimeOf(archive_entry_mtime_is_set(e), archive_entry_mtime(e), archive_entry_mtime_nsec(e));
    out.ctime = TimeOf(archive_entry_ctime_is_set(e), archive_entry_ctime(e), archive_entry_ctime_nsec(e));
    out.atime = TimeOf(archive_entry_atime_is_set(e), archive_entry_atime(e), archive_entry_atime_nsec(e));
    return ERAR_SUCCESS;
  }

  int Skip() override { return archive_read_data_skip(m_reader.get()) == ARCHIVE_OK ? ERAR_SUCCESS : Failure(); }

  int Read(const DataSink* sink) override {
    archive* a = m_reader.get();
    const void* buf = nullptr;
    size_t len = 0;
    la_int64_t offset = 0;
    long long end = 0;
    std::uint32_t crc = 0;
    bool inOrder = true;  // the CRC covers the data only when it came in order
    for (;;) {
      const int r = archive_read_data_block(a, &buf, &len, &offset);
      if (r == ARCHIVE_EOF) break;
      if (r != ARCHIVE_OK) return Failure();
      if (sink && !(*sink)(offset, buf, len)) return ERAR_EWRITE;
      inOrder = inOrder && offset == end;
      if (m_checkCrc && inOrder) crc = Crc32(buf, len, crc);
      end = offset + static_cast<long long>(len);
    }
    if (archive_entry_size_is_set(m_entry) && end < archive_entry_size(m_entry)) return ERAR_BAD_DATA;
    if (m_checkCrc && inOrder && crc != m_expectedCrc) return ERAR_BAD_DATA;
    return ERAR_SUCCESS;
  }

 private:
  // The store reader's header of the same entry gives the data CRC32; it is
  // dropped for the rest of the walk as soon as the two readers part.
  void TakeCrc(ModuleEntry& out) {
    if (!m_headers) return;
    ModuleEntry h;
    if (m_headers->Next(h) != ERAR_SUCCESS || h.name != out.name) {
      m_headers.reset();
      return;
    }
    out.fileCRC = h.fileCRC;
    out.hasCrc = h.hasCrc;
    m_checkCrc = h.hasCrc && h.kind == EntryKind::File;
    m_expectedCrc = h.fileCRC;
  }

  int Failure() {
    return archive_read_has_encrypted_entries(m_reader.get()) > 0 ? ERAR_MISSING_PASSWORD : ERAR_BAD_DATA;
  }

  std::unique_ptr<archive, ReaderDeleter> m_reader;
  archive_entry* m_entry = nullptr;  // the current entry, owned by the reader
  std::unique_ptr<ModuleReader> m_headers;
  bool m_checkCrc = false;  // the current entry's data is checked against expectedCrc_
  std::uint32_t m_expectedCrc = 0;
};

}  // namespace

std::unique_ptr<ModuleReader> OpenReader(const std::filesystem::path& path, int& result, unsigned& flags) {
  flags = 0;
  archive* a = archive_read_new();
  if (!a) {
    result = ERAR_NO_MEMORY;
    return nullptr;
  }
  int headersResult = ERAR_SUCCESS;
  unsigned headersFlags = 0;
  auto reader = std::make_unique<LibArchiveReader>(a, OpenStoreReader(path, headersResult, headersFlags, true));
  archive_read_support_format_rar(a);
  archive_read_support_format_rar5(a);
#if defined(_WIN32)
  const int r = archive_read_open_filename_w(a, path.c_str(), kReadBlock);
#else
  const int r = archive_read_open_filename(a, path.c_str(), kReadBlock);
#endif
  if (r != ARCHIVE_OK) {
    result = archive_errno(a) == ENOENT ? ERAR_EOPEN : ERAR_BAD_ARCHIVE;
    return nullptr;
  }
  result = ERAR_SUCCESS;
  return reader;
}

}  // namespace karvel::module
