// The one way the library saves a whole file: every save that writes a
// file's full contents (settings, texts, text arrays, value tables, node
// trees and their backups, the download's final rename) goes through
// ReplacementFile, so that a reader, a process killed while it writes, or a
// power cut finds the old file or the new one, whole.
//
// For the download's part file: write "<target>.part" yourself, then call
// ReplacementFile::ReplaceWith(part, target, failure) to put it in place.
//
// What a save does, by what the path names:
// 1. A regular file (or nothing yet): the bytes go to a temporary file
//    with a name of its own beside the target (so two saves of one file at
//    once never share it), which takes the target's permission bits (and
//    owner and group where the process may). Commit flushes it, commits it
//    to disk, renames it over the target and commits the folder, so the
//    rename survives a power cut too (Windows: the rename is written
//    through). A failed step removes the temporary file and leaves the
//    target as it was; Failure() names the step and the system's reason in
//    one line.
// 2. A symbolic link is followed to its final target, which is saved as
//    above: the link stays a link. A file with more than one hard link is
//    written in place, so its other names see the new contents; such a
//    save is not safe against a crash (as with editors that keep links):
//    a kill or a full disk may leave it truncated.
// 3. Anything else that is not a folder (character or block device, FIFO,
//    socket) is never replaced: it is opened and written in place, as a
//    file opened "wb" would be; a FIFO without a reader is refused rather
//    than waited for (a device that cannot commit to disk counts as
//    committed: SyncFd). A folder is refused (EISDIR), and so is a regular
//    file the process may not write (EACCES), as writing in place would be.
// 4. Appends are not saves: platform/AppendFile.h writes them in place.
// 5. Backups are copies made with Copy, so they are whole or absent too.
//
// When the folder commit after the rename fails, the target already holds
// the new file; Commit still fails, since the save may not survive a power
// cut, and says so.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

namespace karvel::platform {

class ReplacementFile {
 public:
  // Opens what a save of `path` (a library path, as OpenFile takes) writes
  // to. get() is null when it cannot, with errno set and Failure() filled.
  explicit ReplacementFile(const char* path);
  // Without Commit: the temporary file is removed, the target as it was.
  ~ReplacementFile();
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  // The stream the contents go to (written with WriteBytes or Write).
  std::FILE* get() const { return m_file; }
  // WriteBytes of `n` bytes; false, with Failure() filled, when not all
  // were written.
  bool Write(const void* data, std::size_t n);
  // Puts the contents in place (rule 1 above). 0, or -1 with errno set,
  // Failure() filled and the target as it was (but see the folder commit).
  int Commit();
  // The step that failed and the system's reason, e.g.
  // "write /d/a.txt.tmp41.0: No space left on device"; empty before.
  const std::string& Failure() const { return m_failure.line; }
  // The step that failed ("open", "create", "write", "sync", "close",
  // "rename", "sync folder of"); empty before.
  const std::string& FailedStep() const { return m_failure.step; }

  // The whole contents `bytes` saved to `path`. 0, or -1 with `failure`.
  static int Save(const char* path, std::string_view bytes, std::string& failure);
  // The regular file `from` copied to `to` by a save. 0, or -1 with
  // `failure` (a missing `from`, or one that is no regular file, fails and
  // changes nothing).
  static int Copy(const char* from, const char* to, std::string& failure);
  // The complete file `finished` (a library path) put in the place of
  // `target`: renamed over it (given its mode, committed, the folder
  // committed after the rename) when the target is a regular file with one
  // name, or nothing yet, in the same folder; otherwise (a link into
  // another folder, a file with several names, a device) copied there by a
  // save and then removed. 0, or -1 with `failure` and `finished` left.
  static int ReplaceWith(const char* finished, const char* target, std::string& failure);

 private:
  // The first step that failed: "<step> <name>: <reason>", and its errno.
  struct StepFailure {
    std::string step;
    std::string line;
    int err = 0;
    // Records the step unless one failed before; sets errno; false.
    bool Note(const char* what, const std::string& name, const std::string& reason, int code);
    bool Note(const char* what, const std::string& name, int code);
  };
  bool Fail(const char* step, const std::string& name, int err) { return m_failure.Note(step, name, err); }
  void RemoveTemp();

  std::FILE* m_file = nullptr;
  std::string m_target;  // in the system's form, links resolved
  std::string m_temp;    // empty when written in place
  StepFailure m_failure;
};

}  // namespace karvel::platform
