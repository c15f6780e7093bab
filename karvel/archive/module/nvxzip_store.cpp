// The project's unpacking module without outside libraries: a reader of
// RAR 5 archives whose entries are stored (not compressed), behind the
// shared entry points of ModuleExports.cpp. Built where libarchive is not
// at hand (the Windows build) and tested on every build; the libarchive
// module walks it beside its own reader for the data CRC32s.
//
//  - The archive must start with the RAR 5 signature: a RAR 4 (or later)
//    signature gives ERAR_UNKNOWN_FORMAT, anything else ERAR_BAD_ARCHIVE.
//    Self-extracting archives and volumes of a multi-volume set are not
//    opened (ERAR_UNKNOWN_FORMAT); encrypted headers give
//    ERAR_MISSING_PASSWORD.
//  - Every header's CRC32 is checked and every length is held against the
//    bytes left in the file: a mismatch, a length past the end, a folder
//    carrying data, a stored file whose sizes differ, and a file that ends
//    without the end-of-archive header all give ERAR_BAD_DATA and end the
//    walk.
//  - An entry's data is checked against its CRC32 when it is tested or
//    extracted (ERAR_BAD_DATA). Compressed data, and data that carries no
//    CRC32 (only another kind of hash), give ERAR_UNKNOWN_FORMAT; encrypted
//    entries are listed with RHDF_ENCRYPTED and give ERAR_MISSING_PASSWORD.
//  - Service headers (comments, quick-open data, ...) are passed over, and
//    so are unknown headers marked as skippable; other unknown headers give
//    ERAR_UNKNOWN_FORMAT.
//  - Unix and Windows symbolic links, junctions, hard links and file
//    copies become links (see EntryWriter.h for which are refused).
//  - Headers give Method 0x30 (stored) plus the archive's method number,
//    HostOS 2 (Windows) or 3 (Unix), the data CRC32, the entry's attributes
//    as stored, and its times; PackSize when extracting is the data size.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "karvel/archive/RarDll.h"
#include "karvel/archive/module/Crc32.h"
#include "karvel/archive/module/ModuleFile.h"
#include "karvel/archive/module/ModuleReader.h"

namespace karvel::module {
namespace {

constexpr unsigned char kSignature5[] = {'R', 'a', 'r', '!', 0x1A, 0x07, 0x01, 0x00};
constexpr unsigned char kSignature4[] = {'R', 'a', 'r', '!', 0x1A, 0x07, 0x00};
constexpr long long kMaxHeader = 2 << 20;  // the format's limit for one header
// Bytes read from the file at a time: a window over the archive that holds
// many small entries' headers and data at once. A reader that only walks
// the headers reads as little as it can around each.
constexpr std::size_t kWindow = 256 << 10;
constexpr std::size_t kHeadersWindow = 4 << 10;

enum : std::uint64_t {
  kHeadMain = 1,
  kHeadFile = 2,
  kHeadService = 3,
  kHeadCrypt = 4,
  kHeadEnd = 5,
};
// Flags of every header.
enum : std::uint64_t {
  kHasExtra = 0x0001,
  kHasData = 0x0002,
  kSkipIfUnknown = 0x0004,
  kSplitBefore = 0x0008,
  kSplitAfter = 0x0010,
};
// Flags of the main header.
enum : std::uint64_t { kArcVolume = 0x0001, kArcSolid = 0x0004, kArcRecovery = 0x0008, kArcLocked = 0x0010 };
// Flags of a file header.
enum : std::uint64_t { kFileDir = 0x0001, kFileTime = 0x0002, kFileCrc = 0x0004, kFileSizeUnknown = 0x0008 };
// Extra records of a file header.
enum : std::uint64_t { kExtraCrypt = 1, kExtraTime = 3, kExtraRedir = 5 };

// Reads the fields of one header body; any read past its end marks it bad.
class Fields {
 public:
  Fields(const unsigned char* p, std::size_t size) : m_p(p), m_end(p + size) {}

  bool IsOk() const { return m_ok; }
  std::size_t Remaining() const { return static_cast<std::size_t>(m_end - m_p); }

  std::uint64_t Vint() {
    std::uint64_t v = 0;
    for (int shift = 0; shift < 64 && m_p < m_end; shift += 7) {
      const unsigned char b = *m_p++;
      v |= static_cast<std::uint64_t>(b & 0x7F) << shift;
      if (!(b & 0x80)) return v;
    }
    m_ok = false;
    return 0;
  }
  std::uint64_t Fixed(int bytes) {
    if (Remaining() < static_cast<std::size_t>(bytes)) {
      m_ok = false;
      m_p = m_end;
      return 0;
    }
    std::uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= static_cast<std::uint64_t>(*m_p++) << (8 * i);
    return v;
  }
  std::string Text(std::uint64_t size) {
    if (size > Remaining()) {
      m_ok = false;
      m_p = m_end;
      return {};
    }
    std::string s(reinterpret_cast<const char*>(m_p), static_cast<std::size_t>(size));
    m_p += size;
    return s;
  }
  // The next `size` bytes as fields of their own.
  Fields Part(std::uint64_t size) {
    if (size > Remaining()) {
      m_ok = false;
      size = Remaining();
    }
    Fields sub(m_p, static_cast<std::size_t>(size));
    m_p += size;
    return sub;
  }

 private:
  const unsigned char* m_p;
  const unsigned char* m_end;
  bool m_ok = true;
};

// One header as found in the file.
struct Header {
  std::uint64_t type = 0, flags = 0;
  std::vector<unsigned char> body;  // from the header type on
  std::size_t fieldsAt = 0;         // where the type-specific fields start in body
  std::size_t extraAt = 0;          // where the extra area starts in body
  long long dataAt = 0, dataSize = 0;
};

EntryTime UnixTime(std::uint64_t sec) { return {true, static_cast<long long>(sec), 0}; }

EntryTime WindowsTime(std::uint64_t ft) {
  constexpr std::uint64_t kTo1970 = 116444736000000000ULL;
  if (ft < kTo1970) return {};
  return {true, static_cast<long long>((ft - kTo1970) / 10000000), static_cast<long>((ft - kTo1970) % 10000000) * 100};
}

// The file time record: which times, in which form, then the times.
bool ReadTimes(Fields f, ModuleEntry& e) {
  const std::uint64_t flags = f.Vint();
  const bool unix = flags & 0x0001;
  EntryTime* times[] = {&e.mtime, &e.ctime, &e.atime};
  const std::uint64_t present[] = {0x0002, 0x0004, 0x0008};
  for (int i = 0; i < 3; ++i)
    if (flags & present[i]) *times[i] = unix ? UnixTime(f.Fixed(4)) : WindowsTime(f.Fixed(8));
  if (unix && (flags & 0x0010)) {
    for (int i = 0; i < 3; ++i) {
      if (!(flags & present[i])) continue;
      const std::uint64_t ns = f.Fixed(4);
      if (ns < 1000000000) times[i]->nsec = static_cast<long>(ns);
    }
  }
  return f.IsOk();
}

bool ReadRedirection(Fields f, ModuleEntry& e) {
  const std::uint64_t type = f.Vint();
  f.Vint();  // flags: whether the target is a folder
  e.target = f.Text(f.Vint());
  switch (type) {
    case 1:
      e.redirType = REDIR_UNIXSYMLINK;
      e.kind = EntryKind::Symlink;
      break;
    case 2:
      e.redirType = REDIR_WINSYMLINK;
      e.kind = EntryKind::Symlink;
      break;
    case 3:
      e.redirType = REDIR_JUNCTION;
      e.kind = EntryKind::Symlink;
      break;
    case 4:
      e.redirType = REDIR_HARDLINK;
      e.kind = EntryKind::Hardlink;
      break;
    case 5:
      e.redirType = REDIR_FILECOPY;
      e.kind = EntryKind::FileCopy;
      break;
    default: e.kind = EntryKind::Other; break;
  }
  return f.IsOk();
}

bool ReadExtra(Fields f, ModuleEntry& e) {
  while (f.IsOk() && f.Remaining() > 0) {
    Fields record = f.Part(f.Vint());
    const std::uint64_t type = record.Vint();
    if (!record.IsOk()) return false;
    if (type == kExtraCrypt) e.encrypted = true;
    if (type == kExtraTime && !ReadTimes(record, e)) return false;
    if (type == kExtraRedir && !ReadRedirection(record, e)) return false;
  }
  return f.IsOk();
}

class StoreReader final : public ModuleReader {
 public:
  StoreReader(FilePtr file, long long size, std::size_t window)
      : m_file(std::move(file)), m_size(size), m_window(window) {}

  // Checks the signature and the main header.
  int Open(unsigned& flags) {
    const std::size_t n = m_size < 8 ? static_cast<std::size_t>(m_size) : 8;
    const unsigned char* sig = n > 0 ? View(0, n) : nullptr;
    if (n > 0 && !sig) return ERAR_EREAD;
    if (n == 8 && std::memcmp(sig, kSignature5, 8) == 0) {
      // the format this reader knows
    } else if (n >= 7 && std::memcmp(sig, kSignature4, 7) == 0) {
      return ERAR_UNKNOWN_FORMAT;
    } else {
      return n >= 6 && std::memcmp(sig, kSignature4, 6) == 0 ? ERAR_UNKNOWN_FORMAT : ERAR_BAD_ARCHIVE;
    }
    m_walk = 8;
    Header h;
    if (const int rc = ReadHeader(h); rc != ERAR_SUCCESS) return rc;
    if (h.type == kHeadCrypt) return ERAR_MISSING_PASSWORD;
    if (h.type != kHeadMain) return ERAR_BAD_DATA;
    Fields f(h.body.data() + h.fieldsAt, h.extraAt - h.fieldsAt);
    const std::uint64_t arcFlags = f.Vint();
    if (!f.IsOk()) return ERAR_BAD_DATA;
    if (arcFlags & kArcVolume) return ERAR_UNKNOWN_FORMAT;
    flags = (arcFlags & kArcSolid ? ROADF_SOLID : 0u) | (arcFlags & kArcRecovery ? ROADF_RECOVERY : 0u) |
            (arcFlags & kArcLocked ? ROADF_LOCK : 0u);
    return ERAR_SUCCESS;
  }

  int Next(ModuleEntry& e) override {
    for (;;) {
      Header h;
      if (const int rc = ReadHeader(h); rc != ERAR_SUCCESS) return rc;
      switch (h.type) {
        case kHeadFile: return TakeFile(h, e);
        case kHeadEnd:
          m_walk = m_size;
          m_ended = true;
          return ERAR_END_ARCHIVE;
        case kHeadService: break;
        case kHeadCrypt: return ERAR_MISSING_PASSWORD;
        case kHeadMain: return ERAR_BAD_DATA;
        default:
          if (!(h.flags & kSkipIfUnknown)) return ERAR_UNKNOWN_FORMAT;
          break;
      }
    }
  }

  int Skip() override { return ERAR_SUCCESS; }  // the walk goes on after the data anyway

  int Read(const DataSink* sink) override {
    if (m_method != 0) return ERAR_UNKNOWN_FORMAT;
    if (!m_hasCrc && m_dataSize > 0) return ERAR_UNKNOWN_FORMAT;
    std::uint32_t crc = 0;
    for (long long done = 0; done < m_dataSize;) {
      const long long at = m_dataAt + done;
      // What the window already holds, else a window's worth from here.
      long long n = InWindow(at) ? m_winEnd - at : static_cast<long long>(kWindow);
      if (n > m_dataSize - done) n = m_dataSize - done;
      const unsigned char* data = View(at, static_cast<std::size_t>(n));
      if (!data) return ERAR_EREAD;
      crc = Crc32(data, static_cast<std::size_t>(n), crc);
      if (sink && !(*sink)(done, data, static_cast<std::size_t>(n))) return ERAR_EWRITE;
      done += n;
    }
    return !m_hasCrc || crc == m_crc ? ERAR_SUCCESS : ERAR_BAD_DATA;
  }

 private:
  bool InWindow(long long offset) const { return offset >= m_winStart && offset < m_winEnd; }

  // The `n` bytes from `offset`, valid until the next call; null when the
  // file ends before them or cannot be read. A window missing any of them
  // is read again from `offset`, at least `window_` bytes where the file has
  // them.
  const unsigned char* View(long long offset, std::size_t n) {
    const auto want = static_cast<long long>(n);
    if (offset >= m_winStart && offset + want <= m_winEnd) return m_win.data() + (offset - m_winStart);
    if (offset < 0 || want > m_size - offset) return nullptr;
    long long fill = want > static_cast<long long>(m_window) ? want : static_cast<long long>(m_window);
    if (fill > m_size - offset) fill = m_size - offset;
    if (m_win.size() < static_cast<std::size_t>(fill)) m_win.resize(static_cast<std::size_t>(fill));
    m_winStart = m_winEnd = 0;
    if (offset != m_filePos && !SeekTo(m_file.get(), offset)) return nullptr;
    const std::size_t got = std::fread(m_win.data(), 1, static_cast<std::size_t>(fill), m_file.get());
    m_filePos = offset + static_cast<long long>(got);
    if (got < n) {
      m_filePos = -1;
      return nullptr;
    }
    m_winStart = offset;
    m_winEnd = m_filePos;
    return m_win.data();
  }

  // Reads the header at walk_ and moves walk_ past its data area.
  int ReadHeader(Header& h) {
    if (m_ended) return ERAR_END_ARCHIVE;
    const long long left = m_size - m_walk;
    // CRC32, then the size as a variable-length integer of at most 3 bytes.
    const std::size_t n = left < 7 ? static_cast<std::size_t>(left) : 7;
    const unsigned char* viewed = n < 6 ? nullptr : View(m_walk, n);
    if (!viewed) return ERAR_BAD_DATA;  // cut short
    unsigned char head[7];
    std::memcpy(head, viewed, n);
    Fields sizeField(head + 4, n - 4);
    long long bodySize = static_cast<long long>(sizeField.Vint());
    const auto sizeBytes = static_cast<long long>(n - 4 - sizeField.Remaining());
    if (!sizeField.IsOk() || sizeBytes > 3 || bodySize < 1 || bodySize > kMaxHeader || 4 + sizeBytes + bodySize > left)
      return ERAR_BAD_DATA;
    const auto sizedBytes = static_cast<std::size_t>(sizeBytes + bodySize);
    const unsigned char* sized = View(m_walk + 4, sizedBytes);
    if (!sized) return ERAR_EREAD;
    const auto crc = static_cast<std::uint32_t>(Fields(head, 4).Fixed(4));
    if (Crc32(sized, sizedBytes) != crc) return ERAR_BAD_DATA;
    h.body.assign(sized + static_cast<std::ptrdiff_t>(sizeBytes), sized + sizedBytes);
    Fields f(h.body.data(), h.body.size());
    h.type = f.Vint();
    h.flags = f.Vint();
    const std::uint64_t extraSize = h.flags & kHasExtra ? f.Vint() : 0;
    const std::uint64_t dataSize = h.flags & kHasData ? f.Vint() : 0;
    if (!f.IsOk() || extraSize > f.Remaining()) return ERAR_BAD_DATA;
    h.fieldsAt = h.body.size() - f.Remaining();
    h.extraAt = h.body.size() - static_cast<std::size_t>(extraSize);
    h.dataAt = m_walk + 4 + sizeBytes + bodySize;
    if (dataSize > static_cast<std::uint64_t>(m_size - h.dataAt)) return ERAR_BAD_DATA;
    h.dataSize = static_cast<long long>(dataSize);
    m_walk = h.dataAt + h.dataSize;
    return ERAR_SUCCESS;
  }

  int TakeFile(const Header& h, ModuleEntry& e) {
    Fields f(h.body.data() + h.fieldsAt, h.extraAt - h.fieldsAt);
    const std::uint64_t fileFlags = f.Vint();
    e.unpSize = f.Vint();
    const std::uint64_t attr = f.Vint();
    if (fileFlags & kFileTime) e.mtime = UnixTime(f.Fixed(4));
    m_hasCrc = fileFlags & kFileCrc;
    m_crc = m_hasCrc ? static_cast<std::uint32_t>(f.Fixed(4)) : 0;
    const std::uint64_t compression = f.Vint();
    const std::uint64_t host = f.Vint();
    e.name = f.Text(f.Vint());
    if (!f.IsOk() || e.name.empty() || e.name.find('\0') != std::string::npos) return ERAR_BAD_DATA;
    e.kind = fileFlags & kFileDir ? EntryKind::Folder : EntryKind::File;
    if (!ReadExtra(Fields(h.body.data() + h.extraAt, h.body.size() - h.extraAt), e)) return ERAR_BAD_DATA;
    m_method = static_cast<unsigned>((compression >> 7) & 7);
    m_dataAt = h.dataAt;
    m_dataSize = h.dataSize;
    if (h.flags & (kSplitBefore | kSplitAfter)) return ERAR_BAD_DATA;
    if (e.kind == EntryKind::Folder && h.dataSize > 0) return ERAR_BAD_DATA;
    if (e.kind == EntryKind::File && m_method == 0 && !e.encrypted &&
        ((fileFlags & kFileSizeUnknown) || e.unpSize != static_cast<std::uint64_t>(h.dataSize)))
      return ERAR_BAD_DATA;
    e.packSize = static_cast<unsigned long long>(h.dataSize);
    e.headerPos = m_entryStart;
    m_entryStart = m_walk;
    e.hostOS = host == 0 ? 2 : 3;
    e.unpVer = 50;
    e.method = 0x30 + m_method;
    e.fileCRC = m_crc;
    e.hasCrc = m_hasCrc;
    e.fileAttr = static_cast<unsigned>(attr);
    const bool readOnly = host == 0 && (attr & 0x1);
    e.perm = host == 1                     ? static_cast<unsigned>(attr) & 0777
             : e.kind == EntryKind::Folder ? 0755u
             : readOnly                    ? 0444u
                                           : 0644u;
    return ERAR_SUCCESS;
  }

  FilePtr m_file;
  long long m_size;
  std::size_t m_window;        // bytes read at a time (at least)
  long long m_filePos = -1;    // where the file is positioned; -1 unknown
  long long m_walk = 0;        // the next header
  long long m_entryStart = 0;  // where the next entry starts (after the last one's data)
  bool m_ended = false;
  // The current entry's data.
  long long m_dataAt = 0, m_dataSize = 0;
  unsigned m_method = 0;
  bool m_hasCrc = false;
  std::uint32_t m_crc = 0;
  // The bytes of the file from winStart_ to winEnd_ (none when equal).
  std::vector<unsigned char> m_win;
  long long m_winStart = 0, m_winEnd = 0;
};

}  // namespace

std::unique_ptr<ModuleReader> OpenStoreReader(const std::filesystem::path& path, int& result, unsigned& flags,
                                              bool headersOnly) {
  flags = 0;
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  FilePtr file(OpenFile(path, "rb"));
  if (ec || !file) {
    result = ERAR_EOPEN;
    return nullptr;
  }
  std::setvbuf(file.get(), nullptr, _IONBF, 0);  // the reader's window is the buffer
  auto reader = std::make_unique<StoreReader>(std::move(file), static_cast<long long>(size),
                                              headersOnly ? kHeadersWindow : kWindow);
  result = reader->Open(flags);
  if (result != ERAR_SUCCESS) return nullptr;
  return reader;
}

}  // namespace karvel::module
