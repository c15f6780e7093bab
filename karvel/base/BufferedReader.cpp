/*
 * Hands out text line by line from one process-wide Reader, whose buffer holds either one block of
 * a file or a caller's whole data. BGetOpen and BGetAttach set it up, and BGetLine walks through
 * it, calling Refill when the block runs out. The owned flag decides whether the buffer may be
 * freed or reused for a file.
 */
#include "karvel/base/BufferedReader.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "karvel/base/Log.h"
#include "karvel/platform/Env.h"
#include "karvel/platform/FileSystem.h"
#include "karvel/platform/Memory.h"
#include "karvel/platform/Path.h"

namespace karvel {

namespace {

constexpr long long kDefaultBuffer = 300000;
constexpr long long kSmallestBuffer = 1010;

// The process-wide reader. Sizes are 64-bit so files past 2 GiB read whole.
struct Reader {
  char* buffer = nullptr;
  long long bufferSize = 0;  // 0 or less: no buffer
  bool owned = false;        // false for an attached block
  std::FILE* file = nullptr;
  std::string path;
  long long totalSize = 0;
  long long inBuffer = 0;
  long long bytesRead = 0;
  // Offset in the file of the buffer's first byte, while position counts inside the buffer: with
  // 300000-byte blocks, byte 300005 has blockOffset 300000 and position 5.
  long long blockOffset = 0;
  long long position = 0;
};

Reader& R() {
  static Reader reader;
  return reader;
}

long long WantedSize() {
  long long size = kDefaultBuffer;
  if (auto env = platform::GetEnv("BGETLRAM")) {
    // Text that isn't a number gives 0 and, like 500, is raised to 1010.
    size = std::atoll(env->c_str());
    if (size < kSmallestBuffer) size = kSmallestBuffer;
  }
  return size;
}

void FreeBuffer(Reader& r) {
  if (r.owned) platform::HeapFree(r.buffer);
  r.buffer = nullptr;
  r.bufferSize = 0;
  r.owned = false;
}

bool Allocate(Reader& r, long long size) {
  // The new block is obtained before the old one goes, so a failure leaves the reader's buffer as
  // it was.
  char* p = static_cast<char*>(platform::HeapAlloc(static_cast<std::size_t>(size)));
  if (!p) return false;
  FreeBuffer(r);
  r.buffer = p;
  r.bufferSize = size;
  r.owned = true;
  return true;
}

void ClearCounts(Reader& r) { r.totalSize = r.inBuffer = r.bytesRead = r.blockOffset = r.position = 0; }

long long ReadInto(Reader& r) {
  const std::size_t n = std::fread(r.buffer, 1, static_cast<std::size_t>(r.bufferSize), r.file);
  return static_cast<long long>(n);
}

// Reads the next block; false at the end of the data.
bool Refill(Reader& r) {
  if (!r.file) return false;
  if (r.bufferSize <= 0 && !Allocate(r, WantedSize())) return false;
  r.blockOffset += r.inBuffer;
  const long long n = ReadInto(r);
  r.inBuffer = n;
  r.bytesRead += n;
  r.position = 0;
  return n > 0;
}

}  // namespace

int BGetOpen(const char* path) {
  Reader& r = R();
  if (!path || !*path) return 0;
  BGetCloseFile();
  const std::string native = platform::NativePath(path);
  std::FILE* f = std::fopen(native.c_str(), "rb");
  if (!f) return 0;
  const platform::FileStatus status = platform::GetFileStatus(path);
  if (!r.owned || r.bufferSize <= 0) {
    // The second try asks for just the file's size, at least 1 byte, which can succeed where the
    // wanted size was too large.
    if (!Allocate(r, WantedSize()) && !Allocate(r, status.size > 0 ? status.size : 1)) {
      std::fclose(f);
      return -2;
    }
  }
  r.file = f;
  r.path = std::string(path).substr(0, 1001);
  ClearCounts(r);
  r.totalSize = status.size;
  r.inBuffer = r.bytesRead = ReadInto(r);
  return 1;
}

int BGetLine(char* out, int size) {
  Reader& r = R();
  if (r.position < 0 || r.bufferSize <= 0 || !r.buffer || !out || size <= 0) return -1;
  // With all data read and used up, text that ends in a line break gives no extra empty line.
  if (r.position >= r.inBuffer && r.bytesRead >= r.totalSize) return -1;
  int stored = 0;
  bool ctrlZ = false;
  bool cut = false;
  for (;;) {
    if (r.position >= r.inBuffer && !Refill(r)) break;
    const char c = r.buffer[r.position++];
    if (c == '\n' || c == '\0') break;
    if (c == '\r') continue;
    if (c == 26) {
      ctrlZ = true;
      break;
    }
    if (stored < size - 1)
      out[stored++] = c;
    else
      cut = true;
  }
  out[stored] = '\0';
  if (cut) LogCut("BGetLine", size - 1);
  // Text before a Ctrl-Z is still returned as a line; only a Ctrl-Z with nothing stored before it
  // gives -1.
  if (stored == 0 && ctrlZ) return -1;
  return stored;
}

int BGetAttach(char* data, int size) {
  if (!data) return -1;
  if (size <= 0) return -2;
  Reader& r = R();
  BGetCloseFile();
  // Must run before the pointer is replaced, or the reader's own block would leak.
  FreeBuffer(r);
  r.buffer = data;
  // Equal counts mark the block as fully read, so BGetLine stops at its end without needing a
  // terminating zero.
  r.bufferSize = r.totalSize = r.inBuffer = r.bytesRead = size;
  r.blockOffset = r.position = 0;
  r.owned = false;
  return 0;
}

void BGetDetach() {
  Reader& r = R();
  // A buffer of the reader's own stays for the next BGetOpen.
  if (!r.owned) {
    r.buffer = nullptr;
    r.bufferSize = 0;
  }
  ClearCounts(r);
}

int BGetCloseFile() {
  Reader& r = R();
  if (r.file) std::fclose(r.file);
  r.file = nullptr;
  return 0;
}

void BGetClose() {
  BGetCloseFile();
  FreeBuffer(R());
  ClearCounts(R());
}

}  // namespace karvel
