// CTxt: file input and output. Every failure replaces the text with its
// message and returns a negative code; files are opened in binary mode.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "karvel/base/FileQuery.h"
#include "karvel/base/TextHelpers.h"
#include "karvel/platform/AppendFile.h"
#include "karvel/platform/FileSystem.h"
#include "karvel/platform/ReplacementFile.h"
#include "karvel/platform/StdioFile.h"
#include "karvel/platform/SysError.h"
#include "karvel/text/CTxt.h"
#include "karvel/text/CTxtArray.h"

namespace karvel {
namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { platform::CloseFile(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

const char* Safe(const char* p) { return p ? p : ""; }
const char* ErrnoText(int err) { return err ? std::strerror(err) : "unexpected end of file"; }

constexpr int kListingPosStep = 1000;

// Length of the characters at `p` up to a zero byte, at most `n`.
std::size_t BoundedLength(const char* p, std::size_t n) {
  return static_cast<std::size_t>(std::find(p, p + n, '\0') - p);
}

std::int32_t ReadLittleEndian32(const unsigned char* b) {
  return static_cast<std::int32_t>(b[0] | (std::uint32_t{b[1]} << 8) | (std::uint32_t{b[2]} << 16) |
                                   (std::uint32_t{b[3]} << 24));
}

// One line of the dump listing for the record at `off` of `data` (zero bytes
// beyond the end). The value is read from at most 4 bytes.
void AppendDumpLine(std::string& out, const std::vector<unsigned char>& data, long long off, int width, int withPos) {
  unsigned char b[4] = {0, 0, 0, 0};
  for (int i = 0; i < 4 && i < width; ++i)
    if (off + i < static_cast<long long>(data.size())) b[i] = data[static_cast<std::size_t>(off + i)];
  const std::int32_t value = ReadLittleEndian32(b);
  auto ch = [](unsigned char c) { return (c >= 32 && c <= 126) ? static_cast<char>(c) : '?'; };
  char pos[32] = "";
  if (withPos == 1) std::snprintf(pos, sizeof pos, "[%9d]: ", static_cast<int>(off));
  char hex[16];
  std::snprintf(hex, sizeof hex, "%08X", static_cast<unsigned>(value));
  const int digits = (width >= 1 && width <= 3) ? 2 * width : 8;
  const char* hexTail = hex + 8 - digits;
  char line[96];
  int n;
  if (width == 2)
    n = std::snprintf(line, sizeof line, "%s%s - %6d - %c%c\r\n", pos, hexTail, value, ch(b[1]), ch(b[0]));
  else if (width == 4)
    n = std::snprintf(line, sizeof line, "%s%s - %12d - %c%c%c%c\r\n", pos, hexTail, value, ch(b[0]), ch(b[1]),
                      ch(b[2]), ch(b[3]));
  else
    n = std::snprintf(line, sizeof line, "%s%s - %3d - %c\r\n", pos, hexTail, value, ch(b[0]));
  out.append(line, static_cast<std::size_t>(std::clamp(n, 0, static_cast<int>(sizeof line) - 1)));
}

}  // namespace

int CTxt::LoadFromFile(const char* path) {
  File f(platform::OpenFile(path, "rb"));
  if (!f) {
    const int err = errno;
    Format("Cannot open '%s' (%s)", Safe(path), std::strerror(err));
    return -1;
  }
  long size = -1;
  if (std::fseek(f.get(), 0, SEEK_END) == 0) size = std::ftell(f.get());
  if (size < 0 || size > INT_MAX - 2 || std::fseek(f.get(), 0, SEEK_SET) != 0) {
    int err = errno;
    const char* reason = ErrnoText(err);
    if (size > INT_MAX - 2) {
      // A folder opens as a stream of "infinite" size: a read tells why.
      char probe;
      std::clearerr(f.get());
      std::rewind(f.get());
      errno = 0;
      const bool unreadable = std::fread(&probe, 1, 1, f.get()) == 0 && std::ferror(f.get());
      err = errno;
      reason = unreadable && err ? std::strerror(err) : "file too large";
    }
    Format("Cannot read '%s' (%s)", Safe(path), reason);
    return -2;
  }
  CTxt in;
  in.Grow(size + 2);
  errno = 0;
  const std::size_t got = std::fread(in.m_pData, 1, static_cast<std::size_t>(size), f.get());
  if (got != static_cast<std::size_t>(size)) {
    const int err = std::ferror(f.get()) ? errno : 0;
    Format("Cannot read '%s' (%s)", Safe(path), ErrnoText(err));
    return -2;
  }
  in.m_pData[size] = 0;
  in.m_nLength = static_cast<int>(size);
  std::swap(m_pData, in.m_pData);
  std::swap(m_nLength, in.m_nLength);
  std::swap(m_nAlloc, in.m_nAlloc);
  return m_nLength;
}

int CTxt::WriteFile(const char* path, int append) {
  if (!path || !*path) {
    SetTxt("Missing filename");
    return -1;
  }
  const auto n = static_cast<std::size_t>(std::max(m_nLength, 0));
  const auto openFailed = [&] {
    const int err = errno;
    Format("Cannot open '%s' (%s)", path, std::strerror(err));
    return -1;
  };
  const auto writeFailed = [&] {
    const int err = errno;
    Format("Cannot write '%s' (%s)", path, std::strerror(err));
    return -2;
  };
  const std::string_view bytes(m_pData ? m_pData : "", n);
  std::string failure;
  if (append == 1) {
    const int rc = platform::AppendFile::Append(path, bytes, {}, failure);
    if (rc == -1) return openFailed();
    if (rc != 0) return writeFailed();
    return m_nLength;
  }
  // A new file's contents replace the old ones only once they are complete.
  platform::ReplacementFile f(path);
  if (!f.get()) return openFailed();
  if (!f.Write(bytes.data(), bytes.size()) || f.Commit() != 0) return writeFailed();
  return m_nLength;
}

int CTxt::SaveToFile(const char* path, int append) { return WriteFile(path, append); }

int CTxt::SaveToFileCommit(const char* path, int append) { return WriteFile(path, append); }

int CTxt::GetNextFile(const char* pattern) {
  const std::string pat(Safe(pattern));
  const int at = FindNoCase(pat.c_str(), "%%");
  if (at < 0) {
    Format("Missing Sequence Placeholder (%%) in: %s", pat.c_str());
    return -1;
  }
  const std::size_t runEnd = pat.find_first_not_of('%', static_cast<std::size_t>(at));
  const std::string prefix = pat.substr(0, static_cast<std::size_t>(at));
  const std::string suffix = runEnd == std::string::npos ? std::string() : pat.substr(runEnd);
  const int digits =
      static_cast<int>((runEnd == std::string::npos ? pat.size() : runEnd) - static_cast<std::size_t>(at));
  for (int k = 1; k < INT_MAX; ++k) {
    Format("%s%0*d%s", prefix.c_str(), digits, k, suffix.c_str());
    const int made = platform::CreateNewFile(m_pData);
    if (made == 0) return k;
    if (made != platform::AlreadyExistsCode()) {
      const std::string name(m_pData);
      Format("Cannot create '%s' (%s)", name.c_str(), platform::SystemMessage(made).c_str());
      return -2;
    }
  }
  Format("Cannot create '%s' (%s)", pat.c_str(), "no free number");
  return -2;
}

int CTxt::LoadFromArray(CTxtArray* arr, const char* sep) {
  const int lines = arr ? arr->GetSize() : 0;
  const char* end = sep ? sep : "\r\n";
  std::string out;
  for (int i = 0; i < lines; ++i) out.append(Safe(arr->GetAtTxt(i))).append(end);
  AssignSpan(out.data(), out.size());
  return lines;
}

int CTxt::ReadFromRam(const void* data, int n) {
  const auto* p = static_cast<const char*>(data);
  const std::size_t len = (p && n > 0) ? BoundedLength(p, static_cast<std::size_t>(n)) : 0;
  AssignSpan(p ? p : "", len);
  return n;
}

int CTxt::AppendFileLocation(const char* file, int line, const char* fmt) {
  CTxt where;
  where.Format(fmt ? fmt : "\r\n(File=%s, Line=%d)", Safe(file), line);
  return AddTxt(where);
}

int CTxt::BinarySave(FILE* f) {
  if (!f) return -1;
  const int n = std::max(m_nLength, 0);
  const std::uint32_t lengthField = static_cast<std::uint32_t>(n) + 1;
  const unsigned char head[4] = {static_cast<unsigned char>(lengthField), static_cast<unsigned char>(lengthField >> 8),
                                 static_cast<unsigned char>(lengthField >> 16),
                                 static_cast<unsigned char>(lengthField >> 24)};
  if (platform::WriteBytes(f, head, 4) != 4) return -1;
  std::size_t done = n ? platform::WriteBytes(f, m_pData, static_cast<std::size_t>(n)) : 0;
  if (done == static_cast<std::size_t>(n)) done += platform::WriteBytes(f, "", 1);
  return done == lengthField ? static_cast<int>(lengthField) + 4 : -2;
}

int CTxt::BinaryRead(FILE* f, int maxLength) {
  unsigned char head[4];
  if (!f || std::fread(head, 1, 4, f) != 4) {
    MakeEmpty();
    return -1;
  }
  const std::int32_t lengthField = ReadLittleEndian32(head);
  bool fits = lengthField >= 1 && (maxLength <= 0 || lengthField <= maxLength);
  if (fits) {
    // A seekable file must hold the whole record; for others a short read tells.
    const long here = std::ftell(f);
    if (here >= 0 && std::fseek(f, 0, SEEK_END) == 0) {
      const long end = std::ftell(f);
      fits = end - here >= lengthField;
      std::fseek(f, here, SEEK_SET);
    }
  }
  if (!fits) {
    MakeEmpty();
    return -2;
  }
  std::vector<char> body(static_cast<std::size_t>(lengthField));
  if (std::fread(body.data(), 1, body.size(), f) != body.size()) {
    MakeEmpty();
    return -1;
  }
  AssignSpan(body.data(), BoundedLength(body.data(), body.size()));
  return 0;
}

int CTxt::BinaryRead(const unsigned char* data, int size) {
  if (!data || size < 4) {
    MakeEmpty();
    return -1;
  }
  const std::int32_t lengthField = ReadLittleEndian32(data);
  if (lengthField < 1 || lengthField > size - 4) {
    MakeEmpty();
    return -2;
  }
  const auto* chars = reinterpret_cast<const char*>(data + 4);
  AssignSpan(chars, BoundedLength(chars, static_cast<std::size_t>(lengthField)));
  return lengthField + 4;
}

int CTxt::BinaryRead(const unsigned char* data) { return BinaryRead(data, INT_MAX); }

int CTxt::PrintFile(const char* path, int width, int withPos) {
  width = std::max(width, 1);
  const std::string file(Safe(path));
  const int size = GetFileLength(file.c_str());
  if (size < 1) {
    Format("Empty or missing file %s (%d)", file.c_str(), size);
    return -1;
  }
  File in(platform::OpenFile(file.c_str(), "rb"));
  if (!in) {
    const int err = errno;
    Format("Cannot open file %s (%s)", file.c_str(), std::strerror(err));
    return -2;
  }
  std::vector<unsigned char> data(static_cast<std::size_t>(size));
  if (std::fread(data.data(), 1, data.size(), in.get()) != data.size()) {
    Format("Read error in workspace file %s", file.c_str());
    return -3;
  }
  in.reset();

  CTxt listing(file.c_str());
  listing.MakeFileExt("txt");
  char widthText[16];
  std::snprintf(widthText, sizeof widthText, "%d", width);
  listing.AddToFn(widthText, 1);

  CTxt head;
  head.Format("FILE:\t%s\r\n\r\nLENGTH=%d:\r\n", file.c_str(), width);
  std::string out(head.GetData(), static_cast<std::size_t>(head.GetLength()));
  out.reserve(out.size() + static_cast<std::size_t>(size / width + 1) * 40);
  for (long long off = 0; off < size; off += width) {
    if (off % kListingPosStep == 0) out.append("POS").append(std::to_string(off)).append(":\r\n");
    AppendDumpLine(out, data, off, width, withPos);
  }

  platform::ReplacementFile f(listing);
  if (!f.get()) {
    const int err = errno;
    Format("Cannot open file %s (%s)", static_cast<const char*>(listing), std::strerror(err));
    return -4;
  }
  if (!f.Write(out.data(), out.size()) || f.Commit() != 0) {
    const int err = errno;
    Format("Cannot write file %s (%s)", static_cast<const char*>(listing), std::strerror(err));
    return -5;
  }
  return 0;
}

}  // namespace karvel
