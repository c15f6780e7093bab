// A stdio file that replaces the file at a path only once it is complete,
// so that a reader, or a process killed while it is written, finds the old
// file or the new one, whole: never a mix of both nor a truncated file.
//
// The data goes to a temporary file beside the target (through a symbolic
// link, beside the file the link leads to; the target's permission bits
// are kept). Commit renames it into place; without Commit it is removed
// and the target stays as it was. A target that could not be opened for
// writing in place (a folder, a read-only file) is refused the same way.
#pragma once

#include <cstdio>
#include <string>

namespace karvel::platform {

class ReplacementFile {
 public:
  // Opens the temporary file for `path` (a library path, as OpenFile takes).
  // get() is null when it cannot, with errno set.
  explicit ReplacementFile(const char* path);
  ~ReplacementFile();
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  std::FILE* get() const { return m_file; }
  // Closes the temporary file (first forcing its data to the disk when
  // `toDisk`) and renames it over the target. 0, or -1 with errno set and
  // the target as it was.
  int Commit(bool toDisk);

 private:
  std::FILE* m_file = nullptr;
  std::string m_target;  // in the system's form, links resolved
  std::string m_temp;
};

}  // namespace karvel::platform
