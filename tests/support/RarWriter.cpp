/*
 * Writes uncompressed RAR 5 archives entry by entry. A header is first built as a byte string,
 * then WriteHeader puts its checksum and length in front, and file data follows its header
 * directly. The first failure is kept in `error_`, after which WriteHeader refuses to write, so
 * one failed step stops the entries after it. AddTree walks a folder and ends in the same calls as
 * single entries do. Finish comes last, because it writes the end header and closes the file.
 */
#include "support/RarWriter.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>

namespace karvel::test {
namespace fs = std::filesystem;
namespace {

// Seven bits go into each byte, lowest first, and the high bit says that more follow: 300 becomes
// 0xAC 0x02. The loop tests at its end, so 0 still takes one byte.
void PutVint(std::string& out, std::uint64_t v) {
  do {
    unsigned char b = v & 0x7F;
    v >>= 7;
    if (v) b |= 0x80;
    out += static_cast<char>(b);
  } while (v);
}

// Lowest byte first, whatever the machine's own order: 0x01020304 is written as 04 03 02 01.
void PutU32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// File type bits, above the permission bits that 07777 masks, so the two can be joined with `|`.
constexpr unsigned kTypeFile = 0100000, kTypeDir = 0040000, kTypeLink = 0120000;
constexpr char kSignature[] = "Rar!\x1A\x07\x01\x00";

// The header field is unsigned, so a time before 1970 becomes 0; fractions of a second are
// dropped.
std::uint32_t UnixTime(const fs::file_time_type& t) {
  const auto sys = std::chrono::file_clock::to_sys(t);
  const auto secs = std::chrono::duration_cast<std::chrono::seconds>(sys.time_since_epoch()).count();
  return secs < 0 ? 0 : static_cast<std::uint32_t>(secs);
}

}  // namespace

struct RarWriter::Entry {
  std::string name;
  unsigned mode = 0;  // with the file type bits
  std::uint32_t mtime = 0;
  std::uint64_t size = 0;
  std::uint32_t crc = 0;
  std::string linkTarget;
};

RarWriter::RarWriter(const std::string& path) : path_(path) {
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) {
    error_ = "cannot create " + path;
    return;
  }
  // The buffer has to be set before anything is written to the stream.
  std::setvbuf(file_, nullptr, _IOFBF, 1 << 20);
  // The signature ends in a zero byte of its own, so its length is given as 8 and not measured;
  // the array holds one more, the literal's terminator.
  if (std::fwrite(kSignature, 1, 8, file_) != 8) {
    Fail("write error");
    return;
  }
  std::string main;
  PutVint(main, 1);  // main archive header
  PutVint(main, 0);  // header flags
  PutVint(main, 0);  // archive flags
  WriteHeader(main);
}

RarWriter::~RarWriter() {
  if (file_) std::fclose(file_);
}

// Keeps the first reason, since later failures may only follow from it. Returns false so that
// callers can fail in one statement.
bool RarWriter::Fail(const std::string& why) {
  if (error_.empty()) error_ = why;
  return false;
}

// CRC32, header size, then `body` (from the header type on).
bool RarWriter::WriteHeader(const std::string& body) {
  if (!ok()) return false;
  std::string sized;
  PutVint(sized, body.size());
  sized += body;
  std::string out;
  // The checksum covers the length field and the body, while the length counts the body alone.
  PutU32(out, Crc32(sized.data(), sized.size()));
  out += sized;
  if (std::fwrite(out.data(), 1, out.size(), file_) != out.size()) return Fail("write error");
  return true;
}

bool RarWriter::WriteEntry(const Entry& e, std::string* headerOut) {
  const bool isDir = (e.mode & 0170000) == kTypeDir;
  const bool isLink = (e.mode & 0170000) == kTypeLink;
  std::string extra;
  if (isLink) {
    std::string record;
    PutVint(record, 5);  // file system redirection
    PutVint(record, 1);  // Unix symbolic link
    PutVint(record, 0);  // flags
    PutVint(record, e.linkTarget.size());
    record += e.linkTarget;
    // The record carries its own length inside the extra area. For the target `a.txt` the record
    // is four one-byte numbers and five characters, 9 bytes, which makes an extra area of 10.
    PutVint(extra, record.size());
    extra += record;
  }
  std::string body;
  PutVint(body, 2);  // file header
  // Every file header carries a data area, empty for folders and links
  // (readers refuse file headers without one).
  PutVint(body, (extra.empty() ? 0 : 0x0001) | 0x0002);
  if (!extra.empty()) PutVint(body, extra.size());
  PutVint(body, e.size);  // data size: stored, so the file's size
  // 0x0002 announces the time and 0x0004 the CRC. These bits must agree with the PutU32 calls
  // below, or a reader would take the later fields from the wrong place.
  PutVint(body, (isDir ? 0x0001 : 0) | 0x0002 | (isDir || isLink ? 0 : 0x0004));
  // The unpacked size, equal to the data size above because nothing is compressed.
  PutVint(body, e.size);
  PutVint(body, e.mode);
  PutU32(body, e.mtime);
  if (!isDir && !isLink) PutU32(body, e.crc);
  PutVint(body, 0);  // compression: version 0, stored
  PutVint(body, 1);  // host: Unix
  PutVint(body, e.name.size());
  body += e.name;
  body += extra;
  if (headerOut) *headerOut = body;
  return WriteHeader(body);
}

bool RarWriter::AddFile(const std::string& name, const std::string& data, unsigned mode, std::uint32_t mtime) {
  Entry e{name, kTypeFile | (mode & 07777), mtime, data.size(), Crc32(data.data(), data.size()), {}};
  if (!WriteEntry(e, nullptr)) return false;
  if (std::fwrite(data.data(), 1, data.size(), file_) != data.size()) return Fail("write error");
  return true;
}

bool RarWriter::AddFileFrom(const std::string& name, const std::string& source, unsigned mode, std::uint32_t mtime) {
  if (!ok()) return false;
  std::error_code ec;
  const auto size = fs::file_size(source, ec);
  if (ec) return Fail("cannot read " + source);
  std::FILE* in = std::fopen(source.c_str(), "rb");
  if (!in) return Fail("cannot read " + source);
  // The header goes first with a CRC of 0 and is written again, at the same
  // length, once the data has gone through.
  Entry e{name, kTypeFile | (mode & 07777), mtime, size, 0, {}};
  // The position is taken before the header is written. The CRC always fills four bytes and the
  // other fields do not change, so the second header fits exactly over the first.
  std::fpos_t headerPos;
  bool good = std::fgetpos(file_, &headerPos) == 0 && WriteEntry(e, nullptr);
  std::vector<char> buf(1 << 20);
  std::uint64_t done = 0;
  while (good) {
    const size_t n = std::fread(buf.data(), 1, buf.size(), in);
    if (n == 0) break;
    // The CRC so far goes back in, so the blocks add up to the CRC of the whole file.
    e.crc = Crc32(buf.data(), n, e.crc);
    done += n;
    good = std::fwrite(buf.data(), 1, n, file_) == n;
  }
  const bool readError = std::ferror(in) != 0;
  std::fclose(in);
  if (!good) return Fail("write error");
  // The header has already stated the data's length, so a source that grew or shrank while being
  // read counts as a failure.
  if (readError || done != size) return Fail("cannot read " + source + " (its size changed?)");
  std::fpos_t endPos;
  // Returning to the end matters: otherwise the next entry would overwrite this file's data.
  if (std::fgetpos(file_, &endPos) != 0 || std::fsetpos(file_, &headerPos) != 0 || !WriteEntry(e, nullptr) ||
      std::fsetpos(file_, &endPos) != 0)
    return Fail("write error");
  return true;
}

std::string RarWriter::Vint(std::uint64_t v) {
  std::string out;
  PutVint(out, v);
  return out;
}

// The body goes out as given; nothing here checks that its fields describe `data`.
bool RarWriter::AddHeader(const std::string& body, const std::string& data) {
  if (!WriteHeader(body)) return false;
  if (std::fwrite(data.data(), 1, data.size(), file_) != data.size()) return Fail("write error");
  return true;
}

bool RarWriter::AddDir(const std::string& name, unsigned mode, std::uint32_t mtime) {
  return WriteEntry(Entry{name, kTypeDir | (mode & 07777), mtime, 0, 0, {}}, nullptr);
}

bool RarWriter::AddSymlink(const std::string& name, const std::string& target) {
  return WriteEntry(Entry{name, kTypeLink | 0777, 0, 0, 0, target}, nullptr);
}

bool RarWriter::AddTree(const std::string& folder, bool keepLinks) {
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return Fail("not a folder: " + folder);
  return AddTreeBelow(folder, "", keepLinks, 0);
}

bool RarWriter::AddTreeBelow(const std::string& root, const std::string& rel, bool keepLinks, int depth) {
  // Followed links can make cycles; no real tree is this deep.
  if (depth > 64) return Fail("folders nested too deep (a link cycle?) at " + rel);
  std::error_code ec;
  const fs::path here = rel.empty() ? fs::path(root) : fs::path(root) / rel;
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(here, ec)) names.push_back(e.path().filename().string());
  if (ec) return Fail("cannot list " + here.string());
  // A directory is listed in no fixed order, so sorting keeps the order of entries the same for
  // the same names.
  std::sort(names.begin(), names.end());
  for (const auto& n : names) {
    const std::string name = rel.empty() ? n : rel + "/" + n;
    const fs::path p = here / n;
    // Looks at the link itself, while `status` below follows it to its target.
    const auto linkSt = fs::symlink_status(p, ec);
    if (keepLinks && fs::is_symlink(linkSt)) {
      if (!AddSymlink(name, fs::read_symlink(p, ec).string())) return false;
      continue;
    }
    const auto st = fs::status(p, ec);
    if (ec || !fs::exists(st)) {
      ++skipped_;
      continue;
    }
    const auto mode = static_cast<unsigned>(st.permissions()) & 07777;
    const auto mtime = UnixTime(fs::last_write_time(p, ec));
    if (fs::is_directory(st)) {
      // A folder's own entry comes before its contents, `sub` before `sub/c.txt`.
      if (!AddDir(name, mode, mtime) || !AddTreeBelow(root, name, keepLinks, depth + 1)) return false;
    } else if (fs::is_regular_file(st)) {
      if (!AddFileFrom(name, p.string(), mode, mtime)) return false;
    } else {
      ++skipped_;  // devices, pipes, sockets
    }
  }
  return true;
}

bool RarWriter::Finish() {
  std::string end;
  PutVint(end, 5);  // end of archive
  PutVint(end, 0);  // header flags
  PutVint(end, 0);  // end flags: last volume
  const bool wrote = WriteHeader(end);
  // The file is closed even if the end header failed. With `file_` null, ok() turns false, so
  // later calls are refused and the destructor does not close it again.
  const bool closed = file_ && std::fclose(file_) == 0;
  file_ = nullptr;
  return wrote && closed ? true : Fail("write error");
}

}  // namespace karvel::test
