// The parts of a library path, split once for every caller: drive ("C:"),
// folder (up to and with the last separator), name, and extension (from the
// last dot of the name, with the dot; a name that starts with its only dot
// is all extension, as ".ini"). Both '/' and '\' separate. Pure text: the
// path is neither resolved nor checked.
#pragma once

#include <string>
#include <string_view>

namespace karvel {

bool IsPathSeparator(char c);
// The one drive-letter rule: an ASCII letter and a colon at the start
// ("C:", "c:"); "1:" or ":" is no drive.
bool HasDriveLetter(std::string_view path);
// A separator at the start, or a drive letter followed by one ("/x", "\x",
// "C:/x", "C:\x"); "C:x" is relative to the drive's current folder.
bool IsAbsolutePath(std::string_view path);

struct PathParts {
  std::string_view drive, dir, name, ext;  // views into the path given

  explicit PathParts(std::string_view path);

  // 0 drive, 1 folder, 2 name, 3 extension without its dot, 4 drive and
  // folder, 5 name and extension, 6 drive, folder and name, 7 all of them;
  // any other part is "".
  std::string Part(int part) const;
  // Drive and folder without the final separators, keeping a lone one
  // ("/a/b/x" gives "/a/b", "/x" gives "/", "C:\x" gives "C:", "x" gives "").
  std::string Parent() const;
};

}  // namespace karvel
