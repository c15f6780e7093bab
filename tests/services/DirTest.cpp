/*
 * Checks wildcard matching against a table of names, then lists a small temporary tree and enters
 * its folders one by one. The listing and the loop check share that tree: a link in the subfolder
 * leads back to the top, which has been entered by then, so the trail must refuse it.
 */
#include "karvel/platform/Dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/Platform.h"
#include "support/TempDir.h"

namespace karvel::platform {
namespace {

// Matching ignores case and must cover the whole name; an empty or null pattern accepts `any`,
// while `*.*` needs a real dot.
TEST(MatchPattern, Wildcards) {
  struct Case {
    const char *pattern, *name;
    bool match;
  } cases[] = {
      {"*", "x", true},           {"*.txt", "a.TXT", true}, {"*.txt", "a.txt.bak", false},
      {"a?c", "abc", true},       {"a?c", "ac", false},     {"*b*", "abc", true},
      {"", "any", true},          {nullptr, "any", true},   {"*.*", "noext", false},
      {"a*b*c", "aXbYbZc", true}, {"abc", "abcd", false},
  };
  for (const Case& c : cases) EXPECT_EQ(MatchPattern(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

TEST(ListDir, EntriesAndLoops) {
  test::TempDir dir;
  dir.Write("b.txt", "1");
  dir.Write("sub/c.txt", "22");
  // Wine makes no symbolic links: the Windows build checks the trail without the loop.
  if (!test::kWindows) std::filesystem::create_directory_symlink(dir.path(), dir.path() / "sub/up");
  std::vector<DirEntry> out;
  ASSERT_TRUE(ListDir(dir.path().string().c_str(), nullptr, out));
  std::vector<std::string> names;
  for (const auto& e : out) names.push_back(e.name + (e.status.isFolder ? "/" : ""));
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"b.txt", "sub/"}));
  // The vector still holds two entries here, so a size of 1 also shows that ListDir replaces the
  // old contents.
  ASSERT_TRUE(ListDir(dir.Sub("sub").c_str(), "*.TXT", out));
  ASSERT_EQ(out.size(), 1u);
  EXPECT_GT(out[0].status.ModTimeMs(), 0);
  EXPECT_EQ(out[0].status.size, 2);
  EXPECT_FALSE(ListDir(dir.Sub("none").c_str(), nullptr, out));

  FolderTrail trail;
  EXPECT_TRUE(trail.Enter(dir.path().string().c_str()));
  EXPECT_TRUE(trail.Enter(dir.Sub("sub").c_str()));
  if (!test::kWindows) {
    EXPECT_FALSE(trail.Enter(dir.Sub("sub/up").c_str()));  // the link back up is the same folder
  }
  EXPECT_FALSE(trail.Enter(dir.Sub("sub").c_str()));
  EXPECT_FALSE(trail.Enter(dir.Sub("none").c_str()));
}

}  // namespace
}  // namespace karvel::platform
