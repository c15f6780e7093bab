// The file-system interface on both path forms, moving without replacing,
// and the current folder.
#include "karvel/platform/FileSystem.h"
#include "karvel/platform/ReplacementFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "karvel/platform/Dir.h"
#include "karvel/platform/Path.h"
#include "karvel/platform/PositionedRead.h"
#include "karvel/platform/SysError.h"
#include "support/Platform.h"
#include "support/TempDir.h"

namespace karvel {
namespace {

namespace fs = std::filesystem;

// One folder named in one path form: `lib` as the interface is given it,
// `sys` where the system keeps it.
struct PathForm {
  const char* name;
  std::string lib;
  fs::path sys;
};

// The system's form of the test folder, the same with backslashes, and (on
// POSIX systems, where drive letters live under the drive root) a drive path.
std::vector<PathForm> Forms(const test::TempDir& dir) {
  // The same kind of path as the system form, with every '/' turned into '\\'. Each form has a
  // folder of its own, so files made under one cannot affect the checks of another.
  std::string back = dir.Sub("back");
  for (char& c : back)
    if (c == '/') c = '\\';
  std::vector<PathForm> forms = {{"SystemForm", dir.Sub("sys"), dir.path() / "sys"},
                                 {"Backslashes", back, dir.path() / "back"}};
  // On Windows the letter would mean the real drive, so this form is left out there.
  if (!test::kWindows)
    forms.push_back({"DriveLetter", "c:\\FsTest", test::TestRoot() / "drives" / "drive_c" / "FsTest"});
  return forms;
}

TEST(FileSystem, EveryCallOnEveryPathForm) {
  test::TempDir dir;
  ASSERT_EQ(platform::MakeDriveRoot("C:/"), 0);
  for (const PathForm& f : Forms(dir)) {
    SCOPED_TRACE(f.name);
    const std::string sep = f.lib.find('\\') != std::string::npos ? "\\" : "/";
    // Paths from `lib` go to the interface under test, those from `sys` to the standard library. A
    // wrong translation of the path form thus shows up as a file missing from where the system
    // should have it.
    auto lib = [&](const char* name) { return f.lib + sep + name; };
    auto sys = [&](const char* name) { return (f.sys / name).string(); };
    std::string why;

    ASSERT_EQ(platform::MakeDir(f.lib.c_str()), 0);
    EXPECT_EQ(platform::MakeDir(f.lib.c_str()), 0) << "an existing folder counts";
    EXPECT_TRUE(fs::is_directory(f.sys));
    const platform::FileStatus folder = platform::GetFileStatus(f.lib.c_str());
    EXPECT_TRUE(folder.exists && folder.isFolder);
    // Folders report size 0, whatever size the file system itself gives them.
    EXPECT_EQ(folder.size, 0);
    // The C run-time's stat finds no folder named with a trailing separator on Windows.
    EXPECT_EQ(platform::GetFileStatus((f.lib + sep).c_str()).exists, !test::kWindows);
    EXPECT_TRUE(platform::PathExists((f.lib + sep).c_str()));

    ASSERT_EQ(platform::ReplacementFile::Save(lib("a").c_str(), "12345", why), 0);
    EXPECT_EQ(test::ReadAll(sys("a")), "12345");
    const platform::FileStatus a = platform::GetFileStatus(lib("a").c_str());
    EXPECT_TRUE(a.exists && !a.isFolder);
    EXPECT_EQ(a.size, 5);
    EXPECT_GT(a.ModTimeSeconds(), 0);
    EXPECT_TRUE(platform::PathExists(lib("a").c_str()));
    EXPECT_NE(platform::MakeDir(lib("a").c_str()), 0) << "a file is in the way";
    const int in = platform::OpenForRead(lib("a").c_str());
    ASSERT_GE(in, 0);
    char got[8] = {};
    // Asks for 8 bytes from offset 1 of "12345" and gets the 4 that are left. The zeroed buffer
    // supplies the terminator for the string comparison.
    EXPECT_EQ(platform::ReadAt(in, got, sizeof got, 1), 4);
    EXPECT_STREQ(got, "2345");
    EXPECT_EQ(platform::CloseFd(in), 0);
    EXPECT_EQ(platform::OpenForRead(lib("missing").c_str()), -1);
    std::vector<platform::DirEntry> entries;
    // The pattern "A" finds the file "a": names are matched without regard to case.
    ASSERT_TRUE(platform::ListDir(f.lib.c_str(), "A", entries));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].status.size, 5);
    platform::FolderTrail trail;
    EXPECT_TRUE(trail.Enter(f.lib.c_str()));
    // Enter refuses a folder that is already on the trail, and recognises it by what it is, not by
    // how its path is spelled.
    EXPECT_FALSE(trail.Enter(f.sys.string().c_str())) << "the same folder in the system's form";
    // Starts at a value no file can have, so that the 5 must come from the call.
    std::int64_t size = -1;
    EXPECT_EQ(platform::QueryOpenFileSize(lib("a").c_str(), size), 0);
    EXPECT_EQ(size, 5);
    EXPECT_NE(platform::QueryOpenFileSize(f.lib.c_str(), size), 0) << "a folder";

    EXPECT_EQ(platform::CreateNewFile(lib("b").c_str()), 0);
    EXPECT_TRUE(fs::exists(sys("b")));
    EXPECT_EQ(platform::CreateNewFile(lib("b").c_str()), platform::AlreadyExistsCode());
    EXPECT_EQ(platform::CreateNewFile(f.lib.c_str()), platform::AlreadyExistsCode()) << "a folder takes the name";
    EXPECT_EQ(platform::OpenNewForWrite(lib("b").c_str()), -1);

    // "b" is empty, so a size of 0 for "a" proves that the old five bytes were replaced and not
    // kept.
    EXPECT_EQ(platform::RenameOver(lib("b").c_str(), lib("a").c_str()), 0);
    EXPECT_FALSE(fs::exists(sys("b")));
    EXPECT_EQ(fs::file_size(sys("a")), 0u);
    EXPECT_EQ(platform::MoveFileNoReplace(lib("a").c_str(), lib("c").c_str()), 0);
    EXPECT_TRUE(fs::exists(sys("c")));
    // "a" has just moved to "c". It is made again so that the next move finds its target taken;
    // that move must fail and leave "a" as it was.
    ASSERT_EQ(platform::ReplacementFile::Save(lib("a").c_str(), "x", why), 0);
    EXPECT_NE(platform::MoveFileNoReplace(lib("a").c_str(), lib("c").c_str()), 0);
    EXPECT_EQ(test::ReadAll(sys("a")), "x");

    // The read-only mark alone must block removal, on POSIX systems too, where deleting a file
    // normally depends on the permissions of its folder. The mark has to be cleared before the
    // file can go.
    ASSERT_EQ(platform::SetReadOnlyAttribute(lib("c").c_str(), true), 0);
    EXPECT_EQ(platform::RemoveFile(lib("c").c_str()), platform::AccessDeniedCode());
    ASSERT_EQ(platform::SetNormalAttributes(lib("c").c_str()), 0);
    EXPECT_EQ(platform::RemoveFile(lib("c").c_str()), 0);
    EXPECT_FALSE(fs::exists(sys("c")));
    EXPECT_NE(platform::RemoveFile(lib("c").c_str()), 0) << "nothing to remove";
    EXPECT_EQ(platform::RemoveFile(f.lib.c_str()), platform::AccessDeniedCode()) << "a folder";
    // Unlike RemoveFile, this call counts a missing file as success. A folder under that name is
    // still an error.
    EXPECT_EQ(platform::RemoveFileIfPresent(lib("a").c_str()), 0);
    EXPECT_FALSE(fs::exists(sys("a")));
    EXPECT_EQ(platform::RemoveFileIfPresent(lib("a").c_str()), 0) << "never there";
    EXPECT_NE(platform::RemoveFileIfPresent(f.lib.c_str()), 0) << "a folder";
    EXPECT_TRUE(fs::is_directory(f.sys));

    int fd = platform::OpenForAppend(lib("log").c_str(), true);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(platform::WriteFd(fd, "ab", 2), 2);
    EXPECT_EQ(platform::SyncFd(fd), 0);
    EXPECT_EQ(platform::CloseFd(fd), 0);
    // The second open must continue after the existing bytes: "ab" and then "c" give "abc".
    fd = platform::OpenForAppend(lib("log").c_str(), false);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(platform::WriteFd(fd, "c", 1), 1);
    EXPECT_EQ(platform::CloseFd(fd), 0);
    EXPECT_EQ(test::ReadAll(sys("log")), "abc");

    // The current folder belongs to the whole process. It is put back before the test folder is
    // removed, since Windows does not delete a folder that is in use as the current one.
    const auto before = fs::current_path();
    EXPECT_EQ(platform::SetCurrentDir(f.lib.c_str()), 0);
    EXPECT_EQ(fs::current_path(), fs::canonical(f.sys));
    fs::current_path(before);
    fs::remove_all(f.sys);
  }
}

TEST(FileSystem, NullPathsFailWithoutHarm) {
  EXPECT_FALSE(platform::GetFileStatus(nullptr).exists);
  EXPECT_FALSE(platform::PathExists(nullptr));
  std::int64_t size = 0;
  EXPECT_NE(platform::QueryOpenFileSize(nullptr, size), 0);
  EXPECT_NE(platform::MakeDir(nullptr), 0);
  EXPECT_NE(platform::SetCurrentDir(nullptr), 0);
  EXPECT_NE(platform::CreateNewFile(nullptr), 0);
  EXPECT_NE(platform::RemoveFile(nullptr), 0);
  // No path counts as nothing to remove, so this one succeeds where the other calls report
  // failure. Calls that return a descriptor report it as -1.
  EXPECT_EQ(platform::RemoveFileIfPresent(nullptr), 0);
  EXPECT_NE(platform::SetNormalAttributes(nullptr), 0);
  EXPECT_NE(platform::SetReadOnlyAttribute(nullptr, true), 0);
  std::string why;
  EXPECT_NE(platform::ReplacementFile::Save(nullptr, "x", why), 0);
  EXPECT_EQ(platform::OpenForAppend(nullptr, false), -1);
  EXPECT_EQ(platform::OpenNewForWrite(nullptr), -1);
}

// A path in the system's form passes NativePath unchanged, so the interface
// may be given either form; a library path reaches its system form in one step.
TEST(FileSystem, NativePathIsIdempotent) {
  // With forward slashes, as the expected native paths are written.
  const std::string drive = (test::TestRoot() / "drives").generic_string();
  struct Case {
    const char* path;
    std::string native;  // "" on Windows: every path stays as it is
  } cases[] = {
      {"/abs/x.txt", "/abs/x.txt"},
      {"rel/x.txt", "rel/x.txt"},
      {"x", "x"},
      {"C:/dir/x", drive + "/drive_c/dir/x"},
      {"c:\\dir\\x", drive + "/drive_c/dir/x"},
      {"D:x", drive + "/drive_d/x"},
      {"a\\b", "a/b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // Both "C:" and "c:" lead to drive_c, and "D:x", without a separator, is taken from the root
    // of the drive: drive_d/x. The result has neither a drive letter nor a backslash, so a second
    // pass has nothing left to change.
    const std::string once = platform::NativePath(c.path);
    EXPECT_EQ(once, test::kWindows ? std::string(c.path) : c.native);
    EXPECT_EQ(platform::NativePath(once.c_str()), once);
  }
}

TEST(FileSystem, ModificationTimeRoundsDown) {
  struct Case {
    std::int64_t ns, ms, seconds;
  } cases[] = {
      {0, 0, 0}, {1999999999, 1999, 1}, {-1, -1, -1}, {-1000000000, -1000, -1}, {-1000000001, -1001, -2},
  };
  // Plain integer division rounds towards zero and would turn -1 ns into 0. Rounding down gives -1
  // ms and -1 s instead; -1000000001 ns is -1001 ms and -2 s, while exactly -1000000000 ns stays
  // at -1 s.
  for (const Case& c : cases) {
    platform::FileStatus s;
    s.modTimeNs = c.ns;
    EXPECT_EQ(s.ModTimeMs(), c.ms) << c.ns;
    EXPECT_EQ(s.ModTimeSeconds(), c.seconds) << c.ns;
  }
}

TEST(MoveFileNoReplace, MovesAndNeverReplaces) {
  test::TempDir dir;
  const std::string a = dir.Write("a.jar", "new"), b = dir.Write("b.jar", "old");
  // The target exists, so the move fails and both files keep their contents.
  EXPECT_NE(platform::MoveFileNoReplace(a.c_str(), b.c_str()), 0);
  EXPECT_EQ(test::ReadAll(a), "new");
  EXPECT_EQ(test::ReadAll(b), "old");

  const std::string c = dir.Sub("c.jar");
  EXPECT_EQ(platform::MoveFileNoReplace(a.c_str(), c.c_str()), 0);
  EXPECT_FALSE(std::filesystem::exists(a));
  EXPECT_EQ(test::ReadAll(c), "new");

  // "a.jar" went to "c.jar" above, so the source no longer exists.
  EXPECT_NE(platform::MoveFileNoReplace(a.c_str(), dir.Sub("d.jar").c_str()), 0) << "missing source";
  EXPECT_NE(platform::MoveFileNoReplace("", c.c_str()), 0);
  EXPECT_NE(platform::MoveFileNoReplace(c.c_str(), nullptr), 0);
}

TEST(MoveFileNoReplace, ReadOnlyFileMoves) {
  test::TempDir dir;
  const std::string a = dir.Write("a.jar", "x");
  // Replaces all permissions, leaving the owner read access only. Moving changes the folder entry
  // and not the file's contents, so it must still work.
  std::filesystem::permissions(a, std::filesystem::perms::owner_read);
  EXPECT_EQ(platform::MoveFileNoReplace(a.c_str(), dir.Sub("b.jar").c_str()), 0);
}

TEST(SetCurrentDir, ResolvesDriveLettersAndReportsFailure) {
  test::TempDir dir;
  const auto before = std::filesystem::current_path();
  // C: is the drive root of the test on POSIX systems, the real drive on Windows.
  const std::filesystem::path target =
      test::kWindows ? std::filesystem::path("C:/CurTest") : test::TestRoot() / "drives" / "drive_c" / "CurTest";
  std::filesystem::create_directories(target);
  EXPECT_EQ(platform::SetCurrentDir("C:\\CurTest"), 0);
  // Compared in canonical form, because the system reports the current folder with symbolic links
  // resolved.
  EXPECT_EQ(std::filesystem::current_path(), std::filesystem::canonical(target));
  EXPECT_NE(platform::SetCurrentDir(dir.Sub("missing").c_str()), 0);
  EXPECT_NE(platform::SetCurrentDir(""), 0);
  // Must come before the removal below, for the process would otherwise still be in that folder.
  std::filesystem::current_path(before);
  // Only on Windows does the folder lie on the real drive, outside the test root, and so it is
  // removed here.
  if (test::kWindows) std::filesystem::remove(target);
}

}  // namespace
}  // namespace karvel
