// The file system as the library sees it: one status query, folders,
// renaming, removal, attributes, the current folder, what a write to a path
// lands on, and raw descriptors with an unbuffered write and an explicit
// commit to disk.
//
// Paths: every path parameter is a library path (platform/Path.h): '/' or
// '\' separate, and on POSIX systems a drive letter resolves under the drive
// root; NativePath is applied here, never by the caller. A path already in
// the system's form passes NativePath unchanged: every path on Windows, and
// on POSIX systems every path without a '\' and without a leading drive
// letter (so a path NativePath made, or one the system gave). A null path
// is refused without harm (RemoveFileIfPresent: nothing to remove).
//
// Results, one rule for the whole interface:
// - an operation returns 0, or the system's error code, never 0 (errno's
//   value on POSIX systems, GetLastError's on Windows);
// - the descriptor calls follow the C run-time instead: a descriptor or a
//   byte count, or -1 with the reason in errno (SyncFd, CloseFd and the
//   other calls without a count: 0 or -1);
// - GetFileStatus, PathExists and SamePathText answer a question.
//
// Whole-file saves and appends are built on these calls in
// platform/ReplacementFile.h and platform/AppendFile.h.
//
// Test seams: SetSyncSeam sees every commit of a file to disk (and may fail
// it); SetFileCallSeam hears writes, commits and renames in their order;
// the write fault seam of StdioFile.h applies to WriteFd.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace karvel::platform {

// What a path names on disk; `exists` false when it cannot be found.
struct FileStatus {
  bool exists = false;
  bool isFolder = false;
  std::int64_t size = 0;       // bytes; 0 for a folder
  std::int64_t modTimeNs = 0;  // last write, nanoseconds since 1970
  // The last write in whole milliseconds and seconds since 1970, rounded down.
  std::int64_t ModTimeMs() const;
  std::int64_t ModTimeSeconds() const;
  bool operator==(const FileStatus&) const = default;
};

// The status of `path` as the C run-time's stat answers: on Windows a path
// that ends in a separator (other than a drive's root) or a bare drive ("C:")
// is not found.
FileStatus GetFileStatus(const char* path);

// True when something (file or folder) exists at `path`, as the system's
// attribute query answers: unlike GetFileStatus, a folder named with a
// trailing separator is found on Windows too.
bool PathExists(const char* path);

// True when two paths name the same file by their text alone, with the
// system's rule for case (ignored on Windows, significant elsewhere).
bool SamePathText(std::string_view a, std::string_view b);

// Size of the file through a handle opened for shared, sequential reading,
// stored in `size` (a folder cannot be opened this way).
int QueryOpenFileSize(const char* path, std::int64_t& size);

// --- Changes ---------------------------------------------------------------
// Creates one folder; 0 also when it already exists as a folder.
int MakeDir(const char* path);

// Makes `folder` the current folder; an empty folder fails with the
// system's invalid-argument code.
int SetCurrentDir(const char* folder);

// Renames `from` to `to`, replacing a file at `to` (on Windows written
// through to the disk before it returns).
int RenameOver(const char* from, const char* to);

// Moves (renames) the file `from` to `to` only when nothing is at `to`;
// when something is, it fails and changes nothing.
int MoveFileNoReplace(const char* from, const char* to);

// Creates the empty file `path` only when nothing of that name exists, in
// one step, so that of two callers racing for the same name exactly one
// succeeds. A name that is taken (a folder too) gives AlreadyExistsCode().
int CreateNewFile(const char* path);

// Deletes a file, as Windows deletes: a read-only file (on POSIX systems one
// without owner write permission) or a folder gives AccessDeniedCode(), a
// missing file the system's not-found code.
int RemoveFile(const char* path);

// Removes a file (not a folder), read-only or not where the system allows
// it (POSIX systems do, Windows does not). 0 when it is gone afterwards,
// also when it was never there; a folder is refused.
int RemoveFileIfPresent(const char* path);

// Resets the file's attributes to normal (read-only cleared).
int SetNormalAttributes(const char* path);

// Sets or clears the read-only attribute (on POSIX systems: owner write
// permission off or on).
int SetReadOnlyAttribute(const char* path, bool readOnly);

// --- What a write lands on ------------------------------------------------
enum class FileKind {
  kMissing,  // nothing there (yet)
  kRegular,
  kFolder,
  kOther,  // character or block device, FIFO, socket
};

// The file that writing to `path` reaches: on POSIX systems symbolic links
// are followed, each in turn, to the last one's target (which may be
// missing); Windows paths are taken as they are.
struct WriteTarget {
  std::string path;  // the system's form
  FileKind kind = FileKind::kMissing;
  unsigned links = 0;     // hard links of a regular file
  bool writable = false;  // the process may open it for writing
};
WriteTarget FindWriteTarget(const char* path);

// Opens a new file with a name no other caller gets, beside `target` (the
// system's form), for writing: it carries the target's permission bits
// (and owner and group, where the process may give them) when the target
// exists. `temp` gets its name. A descriptor, or -1 with errno set.
int OpenTempBeside(const std::string& target, std::string& temp);

// Gives the file `file` the permission bits (and owner and group, where the
// process may) of `model`, both in the system's form; a missing model
// changes nothing. 0, or -1 with errno set. On Windows 0.
int GiveFileModeOf(const std::string& model, const std::string& file);

// Opens the existing `target` (the system's form) for writing in place:
// emptied first with `truncate`, written at its end with `append`. A FIFO
// without a reader is refused (ENXIO) rather than waited for. A descriptor,
// or -1 with errno set.
int OpenInPlace(const std::string& target, bool truncate, bool append);

// Commits the folder that holds `path` (the system's form) to disk, so that
// a rename into it survives a power cut. 0, or -1 with errno set; a file
// system that cannot commit folders counts as done. On Windows 0: renames
// there are written through (RenameOver).
int SyncFolderOf(const std::string& path);

// --- Raw descriptors -------------------------------------------------------
// Opens an existing file for reading, in binary. A descriptor, or -1.
int OpenForRead(const char* path);
// Opens for writing at the end, created when missing; `truncate` empties it.
// A descriptor, or -1.
int OpenForAppend(const char* path, bool truncate);
// Opens a new file for writing: a descriptor, or -1 when it exists or
// cannot be made.
int OpenNewForWrite(const char* path);
// Writes all bytes unbuffered; the count written, or -1.
long long WriteFd(int fd, const void* data, std::size_t size);
// Reads up to `size` bytes; the count read, 0 at the end, -1 on an error.
long long ReadFd(int fd, void* data, std::size_t size);
// Commits the file's data to disk (a device or FIFO that cannot: nothing to
// commit, 0). 0, or -1.
int SyncFd(int fd);
// Closes the descriptor. 0, or -1.
int CloseFd(int fd);
// Takes (`lock`) or gives back the whole file's lock that appenders of one
// file share: a second taker waits. 0, or -1.
int LockFd(int fd, bool lock);
// The file's size, or -1.
std::int64_t FdSize(int fd);
// Cuts the file to `size` bytes. 0, or -1.
int TruncateFd(int fd, std::int64_t size);

// Test seam: called with the descriptor instead of the system's commit; its
// result is the commit's. An empty function restores the system's commit.
// Returns the seam it replaces.
std::function<int(int fd)> SetSyncSeam(std::function<int(int fd)> sync);

// The calls that decide whether a save survives a crash, in the order a
// test seam hears them.
enum class FileCall {
  kWrite,       // WriteBytes, WriteFd
  kFileSync,    // CommitFile, SyncFd
  kRename,      // RenameOver
  kFolderSync,  // SyncFolderOf
};
// Test seam: hears every such call before it is made (an empty function:
// none). Returns the seam it replaces.
std::function<void(FileCall)> SetFileCallSeam(std::function<void(FileCall)> heard);

namespace detail {
void NoteFileCall(FileCall call);
}  // namespace detail

}  // namespace karvel::platform
