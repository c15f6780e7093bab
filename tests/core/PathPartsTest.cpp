// The one split of library paths that every caller uses.
#include "karvel/core/PathParts.h"

#include <gtest/gtest.h>

namespace karvel {
namespace {

// Checks the split piece by piece. Parts 0 to 3 are the drive, the directory with its separators,
// the name, and the extension without its dot; 4 to 7 join them as drive and directory, name and
// extension, all but the extension, and the whole path. Only the last dot of the last component
// splits, so "x.tar.gz" gives "x.tar" and "gz", while "/a.b/c" has no extension.
TEST(PathParts, SplitsEveryFormOnce) {
  struct Case {
    const char* path;
    const char* parts[8];  // as PathParts::Part(0..7)
    // The directory without its trailing separators: "a//b" gives "a". A lone root stays, so "/x"
    // gives "/".
    const char* parent;
    // The two are independent: "D:name" has a drive but no separator after it, so it isn't
    // absolute, and "/x" is absolute without a drive.
    bool drive, absolute;
  } cases[] = {
      {"C:\\d\\f.txt",
       {"C:", "\\d\\", "f", "txt", "C:\\d\\", "f.txt", "C:\\d\\f", "C:\\d\\f.txt"},
       "C:\\d",
       true,
       true},
      {"c:/f", {"c:", "/", "f", "", "c:/", "f", "c:/f", "c:/f"}, "c:", true, true},
      {"D:name", {"D:", "", "name", "", "D:", "name", "D:name", "D:name"}, "D:", true, false},
      {"/a.b/c", {"", "/a.b/", "c", "", "/a.b/", "c", "/a.b/c", "/a.b/c"}, "/a.b", false, true},
      {"/x", {"", "/", "x", "", "/", "x", "/x", "/x"}, "/", false, true},
      {"a//b", {"", "a//", "b", "", "a//", "b", "a//b", "a//b"}, "a", false, false},
      {"x.tar.gz", {"", "", "x.tar", "gz", "", "x.tar.gz", "x.tar", "x.tar.gz"}, "", false, false},
      {"dir\\.ini", {"", "dir\\", "", "ini", "dir\\", ".ini", "dir\\", "dir\\.ini"}, "dir", false, false},
      {"name.", {"", "", "name", "", "", "name.", "name", "name."}, "", false, false},
      // Only an ASCII letter makes a drive.
      {"1:x", {"", "", "1:x", "", "", "1:x", "1:x", "1:x"}, "", false, false},
      {":x", {"", "", ":x", "", "", ":x", ":x", ":x"}, "", false, false},
      {"", {"", "", "", "", "", "", "", ""}, "", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const PathParts p(c.path);
    for (int part = 0; part < 8; ++part) EXPECT_EQ(p.Part(part), c.parts[part]) << "part " << part;
    // Indexes on either side of 0 to 7 give an empty string.
    EXPECT_EQ(p.Part(8), "");
    EXPECT_EQ(p.Part(-1), "");
    EXPECT_EQ(p.Parent(), c.parent);
    EXPECT_EQ(HasDriveLetter(c.path), c.drive);
    EXPECT_EQ(IsAbsolutePath(c.path), c.absolute);
  }
}

}  // namespace
}  // namespace karvel
