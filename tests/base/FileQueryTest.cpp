/*
 * Checks the length, type, time and size reported for paths, and the removal of files, against
 * real files. Before each test the fixture builds a small known tree in a temporary folder and
 * under the drive root. Tables then pair paths or file states with the expected codes, and paths
 * with a placeholder are expanded when the row runs. Removal rows create and clear their own file,
 * so one row does not affect the next.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "karvel/base/FileQuery.h"
#include "karvel/platform/Clock.h"
#include "karvel/platform/FileSystem.h"
#include "karvel/platform/Path.h"
#include "karvel/platform/SysError.h"
#include "support/Platform.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// Stands for a range instead of an exact value; the other times in the table are -1 and 0, so it
// cannot be confused with them.
constexpr int kRecent = -100;  // a modification time of the last hour

// A folder with an empty file, a five-byte file and a sub-folder, and the
// same under the drive path "C:/kq".
class FileQuery : public testing::Test {
 protected:
  void SetUp() override {
    dir_.Write("empty", "");
    dir_.Write("five.txt", "12345");
    fs::create_directories(dir_.path() / "folder");
    const fs::path drive = fs::path(karvel::platform::DriveRoot()) / "drive_c" / "kq";
    // The drive root lies outside dir_ and may hold this folder from an earlier test; creating it
    // again is no error, and the stream below rewrites the file.
    fs::create_directories(drive);
    // The unnamed stream closes at the end of the statement, so all five bytes are written before
    // a query runs.
    std::ofstream(drive / "five.txt") << "12345";
  }
  // `path` with "{tmp}" replaced by the test folder.
  std::string Expand(const char* path) const {
    std::string p = path;
    // 5 is the length of "{tmp}". The generic form puts forward slashes into the path on every
    // platform.
    if (const auto at = p.find("{tmp}"); at != std::string::npos) p.replace(at, 5, dir_.path().generic_string());
    return p;
  }
  karvel::test::TempDir dir_;
};

struct QueryCase {
  const char* name;
  const char* path;
  // -2 is a null or empty path and -1 a path that is not there. A folder has length 0.
  int length;
  // The codes are the other way round from length: -1 for a null or empty path, -2 for a missing
  // one.
  int isDirectory;
  // A path whose last part is "nul", in any case, gives 0 where other missing paths give -1;
  // "nullx" does not match.
  int modTime;
  std::int64_t byHandle;
};

const QueryCase kQueryCases[] = {
    {"NullPath", nullptr, -2, -1, -1, -1},
    {"EmptyPath", "", -2, -1, -1, -1},
    {"Missing", "{tmp}/none", -1, -2, -1, -1},
    {"MissingFolder", "{tmp}/none/x", -1, -2, -1, -1},
    {"EmptyFile", "{tmp}/empty", 0, 0, kRecent, 0},
    {"File", "{tmp}/five.txt", 5, 0, kRecent, 5},
    {"Folder", "{tmp}/folder", 0, 1, kRecent, 0},
    {"DrivePath", "C:/kq/five.txt", 5, 0, kRecent, 5},
    {"DrivePathBackslashes", "c:\\kq\\five.txt", 5, 0, kRecent, 5},
    {"DriveFolder", "C:\\kq", 0, 1, kRecent, 0},
    {"NulDevice", "C:/x/nul", -1, -2, 0, -1},
    {"NulDeviceAnyCase", "{tmp}\\NuL", -1, -2, 0, -1},
    {"NulOnlyAsWholeName", "{tmp}/nullx", -1, -2, -1, -1},
};

TEST_F(FileQuery, AnswersForEachPath) {
  const std::int64_t now = karvel::platform::NowSeconds();
  for (const QueryCase& c : kQueryCases) {
    SCOPED_TRACE(c.name);
    // On Windows drive paths are the real drives, not the test's drive root.
    const bool drivePath = c.path && (c.path[0] == 'C' || c.path[0] == 'c') && c.path[1] == ':';
    // The "NulDevice" row still runs on Windows, as its answers do not need the prepared drive
    // folder.
    if (karvel::test::kWindows && drivePath && std::string(c.name) != "NulDevice") continue;
    const std::string expanded = c.path ? Expand(c.path) : std::string();
    // Points into `expanded`, which must live as long as the queries. A null path stays null
    // instead of turning into an empty string.
    const char* path = c.path ? expanded.c_str() : nullptr;
    EXPECT_EQ(karvel::GetFileLength(path), c.length);
    EXPECT_EQ(karvel::IsDirectory(path), c.isDirectory);
    EXPECT_EQ(karvel::GetFileSizeByHandle(path), c.byHandle);
    const int mod = karvel::GetFileModTime(path);
    if (c.modTime == kRecent) {
      // Files were made just before, so an hour back is ample; the minute ahead allows for a file
      // clock slightly in front of the system clock.
      EXPECT_GT(mod, now - 3600);
      EXPECT_LE(mod, now + 60);
    } else {
      EXPECT_EQ(mod, c.modTime);
    }
  }
}

struct LargeCase {
  const char* name;
  std::int64_t size;
  // 2147483647 is the largest int and is returned as it is; one byte more gives -3. The size by
  // handle is 64 bits wide and stays exact in all rows.
  int length;
};

// Sparse files: sizes at the edges of the 32-bit results.
const LargeCase kLargeCases[] = {
    {"JustBelow2GiB", 2147483647LL, 2147483647},
    {"Exactly2GiB", 2147483648LL, -3},
    {"Above4GB", 4294967296LL + 5, -3},
};

TEST_F(FileQuery, LargeFiles) {
  for (const LargeCase& c : kLargeCases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir_.Write("big.bin", "");
    std::error_code ec;
    // Sets the size without writing the data, so gigabytes need not be stored where sparse files
    // are supported.
    fs::resize_file(path, static_cast<std::uintmax_t>(c.size), ec);
    // The skip leaves the whole test, so later rows do not run either.
    if (ec) GTEST_SKIP() << "no sparse file of this size here: " << ec.message();
    EXPECT_EQ(karvel::GetFileLength(path.c_str()), c.length);
    EXPECT_EQ(karvel::GetFileSizeByHandle(path.c_str()), c.size);
    fs::remove(path);
  }
}

enum class Kind { Missing, Plain, ReadOnly, Folder };

struct RemoveCase {
  const char* name;
  Kind kind;
  // Only 1 clears the read-only state first; the row with 2 is refused just like the one with 0.
  int resetAttributes;
  // The code differs between platforms, so it is looked up at run time and not written in the
  // table.
  bool accessDenied;  // the result is minus the access-denied code
  int result;         // otherwise
  bool gone;
};

const RemoveCase kRemoveCases[] = {
    {"Missing", Kind::Missing, 0, false, 1, true},
    {"MissingWithReset", Kind::Missing, 1, false, 1, true},
    {"Plain", Kind::Plain, 0, false, 0, true},
    {"PlainWithReset", Kind::Plain, 1, false, 0, true},
    {"ReadOnlyWithReset", Kind::ReadOnly, 1, false, 0, true},
    {"ReadOnlyRefused", Kind::ReadOnly, 0, true, 0, false},
    {"ReadOnlyOtherResetValue", Kind::ReadOnly, 2, true, 0, false},
    {"FolderRefused", Kind::Folder, 0, true, 0, false},
};

TEST_F(FileQuery, RemoveFile) {
  for (const RemoveCase& c : kRemoveCases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir_.Sub("victim");
    if (c.kind == Kind::Plain || c.kind == Kind::ReadOnly) dir_.Write("victim", "data");
    if (c.kind == Kind::ReadOnly) {
      // Set after the data is written, since a read-only file would refuse the write.
      ASSERT_EQ(karvel::platform::SetReadOnlyAttribute(path.c_str(), true), 0);
    }
    if (c.kind == Kind::Folder) fs::create_directory(path);

    const int expected = c.accessDenied ? -karvel::platform::AccessDeniedCode() : c.result;
    EXPECT_EQ(karvel::RemoveFile(path.c_str(), c.resetAttributes), expected);
    EXPECT_EQ(!fs::exists(path), c.gone);
    if (c.kind == Kind::ReadOnly && !c.gone) {
      // A refused removal must leave the four bytes of "data" in place.
      EXPECT_EQ(karvel::GetFileLength(path.c_str()), 4);
    }
    std::error_code ec;
    // A file left read-only could block its own removal and the next row's write. The error is
    // ignored because most rows have nothing left to clean up.
    fs::permissions(path, fs::perms::owner_write, fs::perm_options::add, ec);
    fs::remove(path, ec);
  }
  // A null or empty path counts as a file that is not there, hence 1 and no error code.
  EXPECT_EQ(karvel::RemoveFile(nullptr, 1), 1);
  EXPECT_EQ(karvel::RemoveFile("", 0), 1);
}

TEST_F(FileQuery, ResettingAttributesRestoresWriting) {
  const std::string path = dir_.Write("ro.txt", "x");
  ASSERT_EQ(karvel::platform::SetReadOnlyAttribute(path.c_str(), true), 0);
  // The platform call returns the error code as a positive number; karvel::RemoveFile returns it
  // negated, which keeps it apart from its 1 for a missing file.
  EXPECT_EQ(karvel::platform::RemoveFile(path.c_str()), karvel::platform::AccessDeniedCode());
  ASSERT_EQ(karvel::platform::SetNormalAttributes(path.c_str()), 0);
  EXPECT_NE(fs::status(path).permissions() & fs::perms::owner_write, fs::perms::none);
  EXPECT_EQ(karvel::platform::RemoveFile(path.c_str()), 0);
  EXPECT_FALSE(fs::exists(path));
}

}  // namespace
