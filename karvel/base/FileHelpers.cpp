#include "karvel/base/FileHelpers.h"

#include <cstring>
#include <memory>
#include <string>

#include "karvel/base/Log.h"
#include "karvel/compat/CString.h"
#include "karvel/core/PathParts.h"
#include "karvel/platform/FileSystem.h"
#include "karvel/platform/Memory.h"
#include "karvel/platform/Path.h"
#include "karvel/platform/ReplacementFile.h"
#include "karvel/platform/StdioFile.h"

namespace karvel {

namespace {

int MakeOne(const std::string& path) { return platform::MakeDir(path.c_str()) == 0 ? 0 : -1; }

struct FileCloser {
  void operator()(std::FILE* f) const {
    if (f) std::fclose(f);
  }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

struct HeapDeleter {
  void operator()(void* p) const { platform::HeapFree(p); }
};

}  // namespace

int MakeDirs(const char* path, int parentsOnly) {
  if (!path) return -1;
  platform::MakeDriveRoot(path);  // a failure shows in the folders below
  std::string done;
  int result = 0;
  for (const char* p = path; *p; ++p) {
    if (p[0] == '\\' && p[1] == '\\') {
      done += "\\\\";
      ++p;
      continue;
    }
    if (*p == '/' || *p == '\\') {
      if (!done.empty()) result = MakeOne(done);
      done += '/';
      continue;
    }
    done += *p;
  }
  if (parentsOnly) return result;
  return MakeOne(done);
}

void MakePathSlash(char* path) {
  if (!path) return;
  char* p = path;
  for (; *p; ++p) {
    if (p[0] == '\\' && p[1] == '\\') {
      ++p;
      continue;
    }
    if (*p == '\\') *p = '/';
  }
  while (p - path > 1 && (p[-1] == '/' || p[-1] == '\\')) *--p = '\0';
}

int CopyFileData(const char* src, const char* dst) {
  if (!src || !dst) return -1;
  if (platform::SamePathText(src, dst)) return 0;
  const std::string from = platform::NativePath(src);
  if (!platform::PathExists(src)) return -1;
  // The destination is replaced by a save (platform/ReplacementFile.h), never
  // deleted first: a link, a device or the old file stays until the copy is
  // whole. What could not be deleted (a folder, a read-only file) is refused.
  if (const platform::WriteTarget to = platform::FindWriteTarget(dst);
      to.kind == platform::FileKind::kFolder || (to.kind == platform::FileKind::kRegular && !to.writable))
    return -2;

  std::size_t size = 60010;
  std::unique_ptr<void, HeapDeleter> buffer(platform::HeapAlloc(size));
  while (!buffer && size >= 2000) {
    size -= 1000;
    buffer.reset(platform::HeapAlloc(size));
  }
  if (!buffer) return -3;

  FilePtr in(std::fopen(from.c_str(), "rb"));
  if (!in) return -4;
  platform::ReplacementFile out(dst);
  if (!out.get()) return -5;
  for (;;) {
    const std::size_t n = std::fread(buffer.get(), 1, size, in.get());
    if (n == 0) {
      if (std::ferror(in.get())) return -4;
      break;
    }
    if (!out.Write(buffer.get(), n)) return -6;
  }
  if (out.Commit() != 0) return -6;
  return platform::PathExists(dst) ? 0 : -7;
}

int ReadFileLine(char* out, int size, std::FILE* file) {
  if (!out || size <= 0 || !file) return -1;
  int stored = 0;
  bool cut = false;
  int result = -1;
  for (;;) {
    const int c = std::fgetc(file);
    if (c == EOF) break;
    if (c == '\n') {
      result = stored;
      break;
    }
    if (c == '\r') {
      const int next = std::fgetc(file);
      if (next != '\n' && next != EOF) std::ungetc(next, file);
      result = stored;
      break;
    }
    if (stored < size - 1)
      out[stored++] = static_cast<char>(c);
    else
      cut = true;
  }
  out[stored] = '\0';
  if (cut) LogCut("ReadFileLine", size - 1);
  return result;
}

int ReadBlock(int fd, void* buf, int size) {
  if (!buf || size <= 0) return 0;
  const long long n = platform::ReadFd(fd, buf, static_cast<std::size_t>(size));
  return n > 0 ? static_cast<int>(n) : 0;
}

int SplitPathPart(const char* path, int part, CString& out) {
  out = part >= 0 && part <= 6 ? PathParts(path ? path : "").Part(part).c_str() : "";
  return out.GetLength();
}

}  // namespace karvel
