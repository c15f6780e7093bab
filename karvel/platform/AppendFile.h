// The one way the library appends to a file (value table rows, text array
// lines, texts saved with append, the log's repair before it appends): in
// place, never through a copy, so an append costs what it appends, not the
// size of the file.
//
// - The file is opened for appending (created when missing; a symbolic
//   link is followed, a device or FIFO written in place, a FIFO without a
//   reader refused, a folder refused, and so is a read-only file).
// - Appenders of one file take turns through the file's lock, held from
//   the opening to the end, so two processes appending at once lose nothing
//   and never interleave.
// - An append's bytes go to the file in one write call, but for an append
//   larger than a write block (1 MiB), which is written block by block
//   under the lock; then the file is committed to disk. An append that
//   fails, or is given up, is cut off again where the file allows (a
//   regular file), so the file keeps what it held.
// - A file of records (lines): a kill during an append may leave its last
//   line torn (without its line feed); the next append cuts that torn line
//   off before it writes, so the file never holds a broken line followed
//   by a good one, and every line before it stays whole.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "karvel/platform/FileSystem.h"

namespace karvel::platform {

struct AppendRules {
  // Written before the bytes, in the same write, when the file is empty.
  std::string_view header;
  // The file holds lines ending in a line feed: a torn last line is cut off
  // first. Only for files the caller alone writes: a last line that some
  // other writer left without its line feed would be lost.
  bool records = false;
};

class AppendFile {
 public:
  // Opens and locks the file at `path` (a library path) and cuts a torn
  // last record. IsOpen() false when that failed, with Failure() and errno.
  AppendFile(const char* path, const AppendRules& rules);
  // Without Commit: what this append wrote is cut off again.
  ~AppendFile();
  AppendFile(const AppendFile&) = delete;
  AppendFile& operator=(const AppendFile&) = delete;

  // 0 when open; -1 when the file could not be opened; -2 when it could not
  // be read or cut.
  int Status() const { return m_nStatus; }
  bool IsOpen() const { return m_nStatus == 0; }
  // Adds `bytes` to the append. False, with Failure(), when a write failed.
  bool Add(std::string_view bytes);
  // Writes what is left and commits the file to disk. 0, or -2 with
  // Failure() and errno (what this append wrote cut off again).
  int Commit();
  // The step that failed and the system's reason, e.g.
  // "write /d/t.csv: No space left on device"; empty before.
  const std::string& Failure() const { return m_failure; }

  // The whole append in one call: 0; -1 when the file cannot be opened; -2
  // when it cannot be read, cut, written or committed. `failure` as above.
  static int Append(const char* path, std::string_view bytes, const AppendRules& rules, std::string& failure);

 private:
  bool Fail(int status, const char* step, int err);
  bool Flush();
  void CutBack();

  std::string m_path;
  std::string m_buf;
  std::string m_failure;
  FileKind m_kind = FileKind::kMissing;
  int m_nFd = -1;
  int m_nStatus = 0;
  bool m_bLocked = false;
  std::int64_t m_nStart = 0;  // the file's size before this append
};

}  // namespace karvel::platform
