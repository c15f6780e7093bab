// Files of the unpacking modules, opened by std::filesystem paths so that
// names outside the narrow code page work on Windows too.
#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace karvel::module {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Opens `path` with fopen mode `mode` ("rb", "wb"); null on failure.
inline std::FILE* OpenFile(const std::filesystem::path& path, const char* mode) {
#if defined(_WIN32)
  const std::wstring wmode(mode, mode + std::char_traits<char>::length(mode));
  return _wfopen(path.c_str(), wmode.c_str());
#else
  return std::fopen(path.c_str(), mode);
#endif
}

// Moves to byte `offset` of `f`, past 2 GiB too; false on failure.
inline bool SeekTo(std::FILE* f, long long offset) {
#if defined(_WIN32)
  return _fseeki64(f, offset, SEEK_SET) == 0;
#else
  return fseeko(f, static_cast<off_t>(offset), SEEK_SET) == 0;
#endif
}

// The path of UTF-8 text `utf8` (entry names are UTF-8 on every system).
inline std::filesystem::path Utf8Path(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

}  // namespace karvel::module
