// The seam between the exported entry points of an unpacking module
// (ModuleExports.cpp, shared by every module) and the archive reader behind
// them (one per module: nvxzip.cpp on libarchive, nvxzip_store.cpp on its
// own). The exports keep the interface's state (open mode, pending data,
// listing's read-ahead, the failure that ends the walk); a reader only walks
// the archive.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "karvel/archive/RarDll.h"

namespace karvel::module {

enum class EntryKind { File, Folder, Symlink, Hardlink, FileCopy, Other };

// A point in time as seconds and nanoseconds since 1970; `set` false when
// the archive does not carry it.
struct EntryTime {
  bool set = false;
  long long sec = 0;
  long nsec = 0;
};

// One entry's header, as a reader hands it to the exports.
struct ModuleEntry {
  std::string name;  // UTF-8, exactly as stored
  EntryKind kind = EntryKind::File;
  std::string target;  // links and copies: the entry or path referred to (UTF-8)
  unsigned redirType = REDIR_NONE;
  bool encrypted = false;
  unsigned long long unpSize = 0;
  unsigned long long packSize = 0;  // packed data bytes; 0 when the reader cannot tell
  long long headerPos = 0;          // where the entry starts, for listing's packed sizes
  unsigned hostOS = 3;              // interface values: 2 Windows, 3 Unix
  unsigned unpVer = 50;
  unsigned method = 0;
  unsigned fileCRC = 0;
  bool hasCrc = false;  // fileCRC is the data's CRC32 as the archive carries it
  unsigned fileAttr = 0;
  unsigned perm = 0644;  // permission bits for what is extracted
  EntryTime mtime, ctime, atime;
};

// Takes an entry's data piece by piece: `offset` from the start of the
// entry's data; false stops the copy as a write error.
using DataSink = std::function<bool(long long offset, const void* data, std::size_t size)>;

class ModuleReader {
 public:
  virtual ~ModuleReader() = default;
  // Reads the next entry's header into `e`, first passing over any unread
  // data of the current one. ERAR_SUCCESS, ERAR_END_ARCHIVE or the failure.
  virtual int Next(ModuleEntry& e) = 0;
  // Passes over the current entry's data; ERAR_SUCCESS or the failure.
  virtual int Skip() = 0;
  // Hands the current entry's data to `sink` (null: reads and checks it
  // only). ERAR_EWRITE when the sink refuses, otherwise ERAR_SUCCESS or the
  // reader's failure (damaged data, unsupported method, ...).
  virtual int Read(const DataSink* sink) = 0;
};

// Opens the archive at `path` (an existing regular file) for reading.
// Defined once in each module. Null with `result` set when it cannot;
// otherwise `flags` gets the archive's ROADF_* flags.
std::unique_ptr<ModuleReader> OpenReader(const std::filesystem::path& path, int& result, unsigned& flags);

// The project's own reader of stored RAR 5 archives (nvxzip_store.cpp),
// with OpenReader's results. The store-only module opens archives with it;
// others may walk it beside their own reader for what theirs cannot tell
// (`headersOnly`: it then reads little beyond the headers).
std::unique_ptr<ModuleReader> OpenStoreReader(const std::filesystem::path& path, int& result, unsigned& flags,
                                              bool headersOnly = false);

}  // namespace karvel::module
