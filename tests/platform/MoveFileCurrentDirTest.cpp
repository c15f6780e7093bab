// Moving without replacing, and the current folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "karvel/platform/CurrentDir.h"
#include "karvel/platform/MoveFile.h"
#include "support/Platform.h"
#include "support/TempDir.h"

namespace karvel {
namespace {

TEST(MoveFileNoReplace, MovesAndNeverReplaces) {
  test::TempDir dir;
  const std::string a = dir.Write("a.jar", "new"), b = dir.Write("b.jar", "old");
  // A refused move must have no effect at all, so the contents of both files are compared
  // afterwards, not just the result.
  EXPECT_NE(platform::MoveFileNoReplace(a.c_str(), b.c_str()), 0);
  EXPECT_EQ(test::ReadAll(a), "new");
  EXPECT_EQ(test::ReadAll(b), "old");

  const std::string c = dir.Sub("c.jar");
  EXPECT_EQ(platform::MoveFileNoReplace(a.c_str(), c.c_str()), 0);
  EXPECT_FALSE(std::filesystem::exists(a));
  EXPECT_EQ(test::ReadAll(c), "new");

  // "a.jar" was moved to "c.jar" above and is therefore missing now. An empty source and a null
  // target must fail in the same way, with a non-zero result.
  EXPECT_NE(platform::MoveFileNoReplace(a.c_str(), dir.Sub("d.jar").c_str()), 0) << "missing source";
  EXPECT_NE(platform::MoveFileNoReplace("", c.c_str()), 0);
  EXPECT_NE(platform::MoveFileNoReplace(c.c_str(), nullptr), 0);
}

TEST(MoveFileNoReplace, ReadOnlyFileMoves) {
  test::TempDir dir;
  const std::string a = dir.Write("a.jar", "x");
  // Takes away write access to the file itself; moving needs it only for the folder.
  std::filesystem::permissions(a, std::filesystem::perms::owner_read);
  EXPECT_EQ(platform::MoveFileNoReplace(a.c_str(), dir.Sub("b.jar").c_str()), 0);
}

TEST(SetCurrentDir, ResolvesDriveLettersAndReportsFailure) {
  test::TempDir dir;
  // The current folder is shared by the whole process, so it is noted here and put back at the
  // end.
  const auto before = std::filesystem::current_path();
  // C: is the drive root of the test on POSIX systems, the real drive on Windows.
  const std::filesystem::path target =
      test::kWindows ? std::filesystem::path("C:/CurTest") : test::TestRoot() / "drives" / "drive_c" / "CurTest";
  std::filesystem::create_directories(target);
  EXPECT_EQ(platform::SetCurrentDir("C:\\CurTest"), 0);
  // Both sides are free of symbolic links, so equal folders compare equal.
  EXPECT_EQ(std::filesystem::current_path(), std::filesystem::canonical(target));
  EXPECT_NE(platform::SetCurrentDir(dir.Sub("missing").c_str()), 0);
  EXPECT_NE(platform::SetCurrentDir(""), 0);
  // Must come before the removal, which Windows refuses for a current folder.
  std::filesystem::current_path(before);
  if (test::kWindows) std::filesystem::remove(target);
}

}  // namespace
}  // namespace karvel
