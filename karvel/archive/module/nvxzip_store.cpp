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
  Fields(const unsigned char* p, std::size_t size) : p_(p), end_(p + size) {}

  bool ok() const { return ok_; }
  std::size_t left() const { return static_cast<std::size_t>(end_ - p_); }

  std::uint64_t Vint() {
    std::uint64_t v = 0;
    for (int shift = 0; shift < 64 && p_ < end_; shift += 7) {
      const unsigned char b = *p_++;
      v |= static_cast<std::uint64_t>(b & 0x7F) << shift;
      if (!(b & 0x80)) return v;
    }
    ok_ = false;
    return 0;
  }
  std::uint64_t Fixed(int bytes) {
    if (left() < static_cast<std::size_t>(bytes)) {
      ok_ = false;
      p_ = end_;
      return 0;
    }
    std::uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= static_cast<std::uint64_t>(*p_++) << (8 * i);
    return v;
  }
  std::string Text(std::uint64_t size) {
    if (size > left()) {
      ok_ = false;
      p_ = end_;
      return {};
    }
    std::string s(reinterpret_cast<const char*>(p_), static_cast<std::size_t>(size));
    p_ += size;
    return s;
  }
  // The next `size` bytes as fields of their own.
  Fields Part(std::uint64_t size) {
    if (size > left()) {
      ok_ = false;
      size = left();
    }
    Fields sub(p_, static_cast<std::size_t>(size));
    p_ += size;
    return sub;
  }

 private:
  const unsigned char* p_;
  const unsigned char* end_;
  bool ok_ = true;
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
  return f.ok();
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
  return f.ok();
}

bool ReadExtra(Fields f, ModuleEntry& e) {
  while (f.ok() && f.left() > 0) {
    Fields record = f.Part(f.Vint());
    const std::uint64_t type = record.Vint();
    if (!record.ok()) return false;
    if (type == kExtraCrypt) e.encrypted = true;
    if (type == kExtraTime && !ReadTimes(record, e)) return false;
    if (type == kExtraRedir && !ReadRedirection(record, e)) return false;
  }
  return f.ok();
}

class StoreReader final : public ModuleReader {
 public:
  StoreReader(FilePtr file, long long size, std::size_t window)
      : file_(std::move(file)), size_(size), window_(window) {}

  // Checks the signature and the main header.
  int Open(unsigned& flags) {
    const std::size_t n = size_ < 8 ? static_cast<std::size_t>(size_) : 8;
    const unsigned char* sig = n > 0 ? View(0, n) : nullptr;
    if (n > 0 && !sig) return ERAR_EREAD;
    if (n == 8 && std::memcmp(sig, kSignature5, 8) == 0) {
      // the format this reader knows
    } else if (n >= 7 && std::memcmp(sig, kSignature4, 7) == 0) {
      return ERAR_UNKNOWN_FORMAT;
    } else {
      return n >= 6 && std::memcmp(sig, kSignature4, 6) == 0 ? ERAR_UNKNOWN_FORMAT : ERAR_BAD_ARCHIVE;
    }
    walk_ = 8;
    Header h;
    if (const int rc = ReadHeader(h); rc != ERAR_SUCCESS) return rc;
    if (h.type == kHeadCrypt) return ERAR_MISSING_PASSWORD;
    if (h.type != kHeadMain) return ERAR_BAD_DATA;
    Fields f(h.body.data() + h.fieldsAt, h.extraAt - h.fieldsAt);
    const std::uint64_t arcFlags = f.Vint();
    if (!f.ok()) return ERAR_BAD_DATA;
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
          walk_ = size_;
          ended_ = true;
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
    if (method_ != 0) return ERAR_UNKNOWN_FORMAT;
    if (!hasCrc_ && dataSize_ > 0) return ERAR_UNKNOWN_FORMAT;
    std::uint32_t crc = 0;
    for (long long done = 0; done < dataSize_;) {
      const long long at = dataAt_ + done;
      // What the window already holds, else a window's worth from here.
      long long n = InWindow(at) ? winEnd_ - at : static_cast<long long>(kWindow);
      if (n > dataSize_ - done) n = dataSize_ - done;
      const unsigned char* data = View(at, static_cast<std::size_t>(n));
      if (!data) return ERAR_EREAD;
      crc = Crc32(data, static_cast<std::size_t>(n), crc);
      if (sink && !(*sink)(done, data, static_cast<std::size_t>(n))) return ERAR_EWRITE;
      done += n;
    }
    return !hasCrc_ || crc == crc_ ? ERAR_SUCCESS : ERAR_BAD_DATA;
  }

 private:
  bool InWindow(long long offset) const { return offset >= winStart_ && offset < winEnd_; }

  // The `n` bytes from `offset`, valid until the next call; null when the
  // file ends before them or cannot be read. A window missing any of them
  // is read again from `offset`, at least `window_` bytes where the file has
  // them.
  const unsigned char* View(long long offset, std::size_t n) {
    const auto want = static_cast<long long>(n);
    if (offset >= winStart_ && offset + want <= winEnd_) return win_.data() + (offset - winStart_);
    if (offset < 0 || want > size_ - offset) return nullptr;
    long long fill = want > static_cast<long long>(window_) ? want : static_cast<long long>(window_);
    if (fill > size_ - offset) fill = size_ - offset;
    if (win_.size() < static_cast<std::size_t>(fill)) win_.resize(static_cast<std::size_t>(fill));
    winStart_ = winEnd_ = 0;
    if (offset != filePos_ && !SeekTo(file_.get(), offset)) return nullptr;
    const std::size_t got = std::fread(win_.data(), 1, static_cast<std::size_t>(fill), file_.get());
    filePos_ = offset + static_cast<long long>(got);
    if (got < n) {
      filePos_ = -1;
      return nullptr;
    }
    winStart_ = offset;
    winEnd_ = filePos_;
    return win_.data();
  }

  // Reads the header at walk_ and moves walk_ past its data area.
  int ReadHeader(Header& h) {
    if (ended_) return ERAR_END_ARCHIVE;
    const long long left = size_ - walk_;
    // CRC32, then the size as a variable-length integer of at most 3 bytes.
    const std::size_t n = left < 7 ? static_cast<std::size_t>(left) : 7;
    const unsigned char* viewed = n < 6 ? nullptr : View(walk_, n);
    if (!viewed) return ERAR_BAD_DATA;  // cut short
    unsigned char head[7];
    std::memcpy(head, viewed, n);
    Fields sizeField(head + 4, n - 4);
    long long bodySize = static_cast<long long>(sizeField.Vint());
    const auto sizeBytes = static_cast<long long>(n - 4 - sizeField.left());
    if (!sizeField.ok() || sizeBytes > 3 || bodySize < 1 || bodySize > kMaxHeader || 4 + sizeBytes + bodySize > left)
      return ERAR_BAD_DATA;
    const auto sizedBytes = static_cast<std::size_t>(sizeBytes + bodySize);
    const unsigned char* sized = View(walk_ + 4, sizedBytes);
    if (!sized) return ERAR_EREAD;
    const auto crc = static_cast<std::uint32_t>(Fields(head, 4).Fixed(4));
    if (Crc32(sized, sizedBytes) != crc) return ERAR_BAD_DATA;
    h.body.assign(sized + static_cast<std::ptrdiff_t>(sizeBytes), sized + sizedBytes);
    Fields f(h.body.data(), h.body.size());
    h.type = f.Vint();
    h.flags = f.Vint();
    const std::uint64_t extraSize = h.flags & kHasExtra ? f.Vint() : 0;
    const std::uint64_t dataSize = h.flags & kHasData ? f.Vint() : 0;
    if (!f.ok() || extraSize > f.left()) return ERAR_BAD_DATA;
    h.fieldsAt = h.body.size() - f.left();
    h.extraAt = h.body.size() - static_cast<std::size_t>(extraSize);
    h.dataAt = walk_ + 4 + sizeBytes + bodySize;
    if (dataSize > static_cast<std::uint64_t>(size_ - h.dataAt)) return ERAR_BAD_DATA;
    h.dataSize = static_cast<long long>(dataSize);
    walk_ = h.dataAt + h.dataSize;
    return ERAR_SUCCESS;
  }

  int TakeFile(const Header& h, ModuleEntry& e) {
    Fields f(h.body.data() + h.fieldsAt, h.extraAt - h.fieldsAt);
    const std::uint64_t fileFlags = f.Vint();
    e.unpSize = f.Vint();
    const std::uint64_t attr = f.Vint();
    if (fileFlags & kFileTime) e.mtime = UnixTime(f.Fixed(4));
    hasCrc_ = fileFlags & kFileCrc;
    crc_ = hasCrc_ ? static_cast<std::uint32_t>(f.Fixed(4)) : 0;
    const std::uint64_t compression = f.Vint();
    const std::uint64_t host = f.Vint();
    e.name = f.Text(f.Vint());
    if (!f.ok() || e.name.empty() || e.name.find('\0') != std::string::npos) return ERAR_BAD_DATA;
    e.kind = fileFlags & kFileDir ? EntryKind::Folder : EntryKind::File;
    if (!ReadExtra(Fields(h.body.data() + h.extraAt, h.body.size() - h.extraAt), e)) return ERAR_BAD_DATA;
    method_ = static_cast<unsigned>((compression >> 7) & 7);
    dataAt_ = h.dataAt;
    dataSize_ = h.dataSize;
    if (h.flags & (kSplitBefore | kSplitAfter)) return ERAR_BAD_DATA;
    if (e.kind == EntryKind::Folder && h.dataSize > 0) return ERAR_BAD_DATA;
    if (e.kind == EntryKind::File && method_ == 0 && !e.encrypted &&
        ((fileFlags & kFileSizeUnknown) || e.unpSize != static_cast<std::uint64_t>(h.dataSize)))
      return ERAR_BAD_DATA;
    e.packSize = static_cast<unsigned long long>(h.dataSize);
    e.headerPos = entryStart_;
    entryStart_ = walk_;
    e.hostOS = host == 0 ? 2 : 3;
    e.unpVer = 50;
    e.method = 0x30 + method_;
    e.fileCRC = crc_;
    e.hasCrc = hasCrc_;
    e.fileAttr = static_cast<unsigned>(attr);
    const bool readOnly = host == 0 && (attr & 0x1);
    e.perm = host == 1                     ? static_cast<unsigned>(attr) & 0777
             : e.kind == EntryKind::Folder ? 0755u
             : readOnly                    ? 0444u
                                           : 0644u;
    return ERAR_SUCCESS;
  }

  FilePtr file_;
  long long size_;
  std::size_t window_;        // bytes read at a time (at least)
  long long filePos_ = -1;    // where the file is positioned; -1 unknown
  long long walk_ = 0;        // the next header
  long long entryStart_ = 0;  // where the next entry starts (after the last one's data)
  bool ended_ = false;
  // The current entry's data.
  long long dataAt_ = 0, dataSize_ = 0;
  unsigned method_ = 0;
  bool hasCrc_ = false;
  std::uint32_t crc_ = 0;
  // The bytes of the file from winStart_ to winEnd_ (none when equal).
  std::vector<unsigned char> win_;
  long long winStart_ = 0, winEnd_ = 0;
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
