// Folder listing for the folder walks of the library.
//
// ListDir gives the entries of one folder that match a pattern ('*' any
// run, '?' one character, letters without regard to ASCII case, as the
// system's own folder search does), without "." and "..", each with what a
// status query gives. A walk that descends into folders keeps a FolderTrail:
// a folder reached a second time (through a symbolic link or junction
// pointing back up the tree, or to a folder already walked) is not entered again.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "karvel/platform/FileSystem.h"

namespace karvel::platform {

// One entry: its name, its status (`exists` always true) and its creation
// (birth) time in ms since 1970, the write time where the system has none.
struct DirEntry {
  std::string name;
  FileStatus status;
  std::int64_t createdMs = 0;
};

// How much ListDir finds out about each entry: its kind only (size and
// times stay 0), its size and times too, or those with the creation time.
enum class DirDetail { kKind, kTimes, kTimesAndCreation };

// Entries of folder `dir` (a library path, as in FileSystem.h; null or empty:
// the current folder) whose names match `pattern` (null or empty: all). Entries whose status cannot be read are left
// out. False, with `out` empty, when the folder cannot be read.
bool ListDir(const char* dir, const char* pattern, std::vector<DirEntry>& out,
             DirDetail detail = DirDetail::kTimesAndCreation);

// True when `name` matches `pattern` as ListDir matches.
bool MatchPattern(const char* pattern, const char* name);

// The folders a walk has entered, by their identity on disk.
class FolderTrail {
 public:
  // True (and remembered) the first time the folder `dir` is met; false when
  // it was entered before or its identity cannot be read. `dir` is a
  // library path.
  bool Enter(const char* dir);

 private:
  std::set<std::pair<std::uint64_t, std::uint64_t>> m_setSeen;
};

}  // namespace karvel::platform
