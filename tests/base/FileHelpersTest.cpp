/*
 * Checks path and file helpers by their return codes and by what they leave on the disk of a
 * temporary folder. The path functions are driven by tables of inputs and expected texts. The copy
 * test is one sequence on the same files, where later failures are checked against the content an
 * earlier copy left, so its steps cannot be reordered freely. Failing writes and allocations are
 * forced by scoped objects.
 */
#include "karvel/base/FileHelpers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "karvel/compat/CString.h"
#include "karvel/platform/Memory.h"
#include "karvel/platform/Seams.h"
#include "support/Platform.h"
#include "support/TempDir.h"

namespace karvel {
namespace {

namespace fs = std::filesystem;
using test::ReadAll;
using test::TempDir;

TEST(MakeDirs, CreatesTheChain) {
  TempDir dir;
  // With 1 the last part counts as a file name and is not created; with 0 it becomes a folder too,
  // which is why c.txt is a directory after the second call.
  EXPECT_EQ(MakeDirs(dir.Sub("a/b/c.txt").c_str(), 1), 0);
  EXPECT_TRUE(fs::is_directory(dir.Sub("a/b")));
  EXPECT_FALSE(fs::exists(dir.Sub("a/b/c.txt")));
  EXPECT_EQ(MakeDirs((dir.Sub("a") + "\\b\\c.txt").c_str(), 0), 0);
  EXPECT_TRUE(fs::is_directory(dir.Sub("a/b/c.txt")));
  // Drive paths resolve under the drive root (on Windows they are the real drives).
  if (!test::kWindows) {
    EXPECT_EQ(MakeDirs("C:/mk/x", 0), 0);
    EXPECT_TRUE(fs::is_directory(test::TestRoot() / "drives/drive_c/mk/x"));
  }
  // The last creation decides: a file in the way fails.
  dir.Write("file", "x");
  EXPECT_EQ(MakeDirs(dir.Sub("file/sub").c_str(), 0), -1);
  EXPECT_EQ(MakeDirs(nullptr, 0), -1);
}

// Separators at the end are dropped unless the path is nothing but the root, and the two leading
// backslashes of a network path stay as they are.
TEST(MakePathSlash, Table) {
  struct Case {
    const char *in, *out;
  } cases[] = {
      {"C:\\a\\b\\\\", "C:/a/b"},
      {"\\\\srv\\x", "\\\\srv/x"},
      {"a/b///", "a/b"},
      {"/", "/"},
      {"\\", "/"},
      {"", ""},
      {"x\\", "x"},
  };
  for (const Case& c : cases) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s", c.in);
    MakePathSlash(buf);
    EXPECT_STREQ(buf, c.out) << c.in;
  }
}

TEST(CopyFileData, CopiesAndReports) {
  TempDir dir;
  std::string big(200000, '\0');
  // As 7 is odd, the pattern runs through all 256 byte values, including zero, CR and LF, so a
  // copy in text mode or one that stops at a zero would show.
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7);
  const std::string src = dir.Write("src.bin", big);
  const std::string dst = dir.Write("dst.bin", "old");
  EXPECT_EQ(CopyFileData(src.c_str(), dst.c_str()), 0);
  EXPECT_EQ(ReadAll(dst), big);
  // Copying a file onto itself must not empty it before it is read.
  EXPECT_EQ(CopyFileData(src.c_str(), src.c_str()), 0);
  EXPECT_EQ(ReadAll(src), big);
  EXPECT_EQ(CopyFileData(dir.Sub("none").c_str(), dst.c_str()), -1);
  fs::create_directories(dir.Sub("adir/inner"));
  EXPECT_EQ(CopyFileData(src.c_str(), dir.Sub("adir").c_str()), -2);
  EXPECT_EQ(CopyFileData(src.c_str(), dir.Sub("nofolder/x").c_str()), -5);
  {
    // The limit lies far below the 200000 bytes to copy, and the block ends it before the checks
    // that follow.
    platform::ScopedWriteLimit full(1000);
    EXPECT_EQ(CopyFileData(src.c_str(), dst.c_str()), -6);
  }
  EXPECT_EQ(ReadAll(dst), big) << "a failed copy keeps the old file";
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"adir", "dst.bin", "src.bin"})) << "no temporary file is left";
  // This stays in force to the end of the test, so it has to come last.
  platform::ScopedAllocationFailure fail(1, true);
  EXPECT_EQ(CopyFileData(src.c_str(), dst.c_str()), -3);
}

TEST(CopyFileData, WritesThroughALink) {
  KARVEL_POSIX_ONLY("symbolic links");
  TempDir dir;
  const std::string src = dir.Write("src.txt", "new");
  const std::string real = dir.Write("real.txt", "old");
  // The link's target is relative to the link's own folder. Replacing the link by a new file would
  // leave real.txt at "old".
  fs::create_symlink("real.txt", dir.Sub("link.txt"));
  EXPECT_EQ(CopyFileData(src.c_str(), dir.Sub("link.txt").c_str()), 0);
  EXPECT_TRUE(fs::is_symlink(dir.Sub("link.txt")));
  EXPECT_EQ(ReadAll(real), "new");
}

TEST(ReadFileLine, EndsAndLimits) {
  TempDir dir;
  const std::string path = dir.Write("lines.txt", "abcdef\r\nxy\rz\n\nlast");
  // Binary mode hands CR and LF to the function unchanged on Windows too.
  std::FILE* f = std::fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  // Room for three characters and the terminator: "abcdef" gives "abc", and the rest of that line
  // is skipped.
  char out[4];
  EXPECT_EQ(ReadFileLine(out, sizeof out, f), 3);
  EXPECT_STREQ(out, "abc");
  EXPECT_EQ(ReadFileLine(out, sizeof out, f), 2);
  EXPECT_STREQ(out, "xy");
  EXPECT_EQ(ReadFileLine(out, sizeof out, f), 1);  // a lone CR does not eat the next byte
  EXPECT_STREQ(out, "z");
  EXPECT_EQ(ReadFileLine(out, sizeof out, f), 0);
  // Reaching the end of the file gives -1 even though "las" was stored, so a caller has to look at
  // the buffer before dropping an unterminated last line.
  EXPECT_EQ(ReadFileLine(out, sizeof out, f), -1);
  EXPECT_STREQ(out, "las");
  EXPECT_EQ(ReadFileLine(out, sizeof out, f), -1);
  EXPECT_STREQ(out, "");
  std::fclose(f);
}

TEST(SplitPathPart, Parts) {
  // The parts are, from 0 to 6: drive, folder, name, extension without its dot, drive with folder,
  // name with extension, and the path without extension. The last dot of the name decides, so a
  // dot in a folder such as /a.b/ starts no extension.
  struct Case {
    const char* path;
    const char* parts[7];
  } cases[] = {
      {"C:\\d\\f.txt", {"C:", "\\d\\", "f", "txt", "C:\\d\\", "f.txt", "C:\\d\\f"}},
      {"/a.b/c", {"", "/a.b/", "c", "", "/a.b/", "c", "/a.b/c"}},
      {"x.tar.gz", {"", "", "x.tar", "gz", "", "x.tar.gz", "x.tar"}},
      {"D:name", {"D:", "", "name", "", "D:", "name", "D:name"}},
  };
  for (const Case& c : cases)
    for (int part = 0; part < 7; ++part) {
      CString out;
      EXPECT_EQ(SplitPathPart(c.path, part, out), static_cast<int>(std::strlen(c.parts[part])));
      EXPECT_STREQ(out, c.parts[part]) << c.path << " part " << part;
    }
  CString out("keep");
  EXPECT_EQ(SplitPathPart("a/b", 9, out), 0);
}

}  // namespace
}  // namespace karvel
