// File and folder operations on paths in the system's form (already passed
// through NativePath): folder creation, existence and stamps, rename over an
// existing file, atomic replacement of a file's contents, and raw descriptors
// with an unbuffered write and an explicit commit to disk.
//
// Test seam: SetSyncSeam sees every commit to disk (and may fail it).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace karvel::platform {

// What a file looks like on disk; `exists` false when it cannot be found.
struct FileStamp {
  bool exists = false;
  bool isDir = false;
  std::int64_t size = 0;
  std::int64_t mtimeNs = 0;  // last write, nanoseconds of the file clock
  bool operator==(const FileStamp&) const = default;
};
FileStamp StatPath(const std::string& path);

// True when something (file or folder) exists at `path`.
bool PathExists(const std::string& path);

// Creates one folder. 0 when it was made or already exists as a folder, else -1.
int MakeDir(const std::string& path);

// Renames `from` to `to`, replacing a file at `to`. 0, or the system's error code.
int RenameOver(const std::string& from, const std::string& to);

// Removes a file (not a folder). 0 when it is gone (or was never there), else -1.
int Unlink(const std::string& path);

// True when two paths name the same file by their text alone, with the
// system's rule for case (ignored on Windows, significant elsewhere).
bool SamePathText(std::string_view a, std::string_view b);

// Replaces the file's contents with `bytes` so that a reader sees the old or
// the new file, never a half-written one: the bytes go to a temporary file
// beside it, are committed to disk, and the temporary file is renamed into
// place. 0, or -1 when nothing was changed (the temporary file is removed).
int WriteFileAtomic(const std::string& path, std::string_view bytes);

// --- Raw descriptors -------------------------------------------------------
// Opens for writing at the end, created when missing; `truncate` empties it.
// Returns a descriptor, or -1.
int OpenForAppend(const std::string& path, bool truncate);
// Opens a new file for writing; fails (-1) when it exists.
int CreateExclusive(const std::string& path);
// Writes all bytes unbuffered; the count written, or -1 on an error (the
// write seam of StdioFile.h applies).
long long WriteFd(int fd, const void* data, std::size_t size);
// Reads up to `size` bytes; the count read, 0 at the end, -1 on an error.
long long ReadFd(int fd, void* data, std::size_t size);
// Commits the file's data to disk. 0, or -1.
int SyncFd(int fd);
// Closes the descriptor. 0, or -1.
int CloseFd(int fd);

// Test seam: called with the descriptor instead of the system's commit; its
// result is the commit's. An empty function restores the system's commit.
// Returns the seam it replaces.
std::function<int(int fd)> SetSyncSeam(std::function<int(int fd)> sync);

}  // namespace karvel::platform
