// Where drive-letter paths resolve on POSIX systems: KARVEL_ROOT, else the
// home folder ($HOME, else the password database's), else nowhere.
#include "karvel/platform/Path.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "karvel/platform/FtpClient.h"
#include "karvel/platform/Seams.h"
#include "support/Platform.h"

namespace karvel {
namespace {

TEST(DriveRoot, KarvelRootThenHomeThenThePasswordDatabaseThenNothing) {
  KARVEL_POSIX_ONLY("drive paths are the real drives on Windows");
  struct Case {
    const char* root;                    // KARVEL_ROOT; null unset
    const char* home;                    // HOME; null unset
    std::optional<std::string> account;  // the password database's home
    std::string driveC;                  // NativePath("C:/Lexorin")
    std::string netrc;                   // NetrcPath() without NETRC
  } cases[] = {
      {"/r", "/h", "/p", "/r/drive_c/Lexorin", "/h/.netrc"},
      {"", "/h", "/p", "/h/.karvel/drive_c/Lexorin", "/h/.netrc"},
      {nullptr, nullptr, "/p", "/p/.karvel/drive_c/Lexorin", "/p/.netrc"},
      {nullptr, "", "/p", "/p/.karvel/drive_c/Lexorin", "/p/.netrc"},
      // Neither: nothing at all, never a folder of the system's root.
      {nullptr, nullptr, std::nullopt, "", ""},
      {"/r", nullptr, std::nullopt, "/r/drive_c/Lexorin", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.root ? c.root : "(unset)") + " " + (c.home ? c.home : "(unset)"));
    platform::ScopedEnv root("KARVEL_ROOT", c.root);
    platform::ScopedEnv home("HOME", c.home);
    platform::ScopedEnv netrc("NETRC", nullptr);
    platform::ScopedAccountHome account([&] { return c.account; });
    EXPECT_EQ(platform::NativePath("C:/Lexorin"), c.driveC);
    EXPECT_EQ(platform::NativePath("/plain/path"), "/plain/path");
    EXPECT_EQ(platform::NetrcPath(), c.netrc);
    if (c.driveC.empty()) {
      EXPECT_EQ(platform::DriveRoot(), "");
      EXPECT_EQ(platform::MakeDriveRoot("C:/Lexorin"), -1);
    }
  }
}

// Without a seam the password database answers for this process's account.
TEST(DriveRoot, ThePasswordDatabaseKnowsThisAccount) {
  KARVEL_POSIX_ONLY("Windows has no password database");
  platform::ScopedEnv home("HOME", nullptr);
  EXPECT_FALSE(platform::HomeFolder().empty());
}

}  // namespace
}  // namespace karvel
