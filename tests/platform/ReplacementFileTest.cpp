// The save and append routines on their own: a failed step names itself and
// leaves the target as it was; an append cuts a torn last line of a file of
// lines, and only of one.
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "karvel/platform/AppendFile.h"
#include "karvel/platform/ReplacementFile.h"
#include "karvel/platform/Seams.h"
#include "support/TempDir.h"

namespace karvel {
namespace {

// Each case forces one failure: either the nth write fails or the commit's sync returns -1. The
// other keeps working, so the step named in the message can have only one source.
struct StepCase {
  const char* name;
  const char* step;           // the step the failure names
  std::function<int()> sync;  // the commit seam (empty: the system's)
  long writeFault;            // the nth write fails (0: none)
};

class FailedStep : public ::testing::TestWithParam<StepCase> {};

TEST_P(FailedStep, NamesTheStepAndKeepsTheTarget) {
  const StepCase& c = GetParam();
  test::TempDir dir;
  const std::string path = dir.Write("t.txt", "old");
  std::string why;
  int rc = 0;
  {
    // Both seams live only in this block, so the checks below read the target and list the folder
    // with the system's own calls back in place. rc is declared outside for the same reason.
    const platform::ScopedWriteFault fault(c.writeFault);
    // errno is set before the seam returns its -1, which gives the message a system reason to
    // quote. For the write case an empty function is passed, leaving the real sync in use.
    const platform::ScopedSync sync(c.sync ? [&](int) { errno = EIO; return c.sync(); } : std::function<int(int)>());
    rc = platform::ReplacementFile::Save(path.c_str(), "new contents", why);
  }
  EXPECT_EQ(rc, -1);
  // rfind with position 0 can match only at the start, so this means "begins with the step's name
  // and a space".
  EXPECT_EQ(why.rfind(std::string(c.step) + " ", 0), 0u) << why;
  EXPECT_NE(why.find(": "), std::string::npos) << "with the system's reason: " << why;
  EXPECT_EQ(test::ReadAll(path), "old");
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"t.txt"}) << "no temporary file is left";
}

INSTANTIATE_TEST_SUITE_P(Steps, FailedStep,
                         ::testing::Values(StepCase{"write", "write", {}, 1},
                                           StepCase{"sync", "sync", [] { return -1; }, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReplacementFile, RefusesAFolderAndAMissingFolder) {
  test::TempDir dir;
  std::string why;
  EXPECT_EQ(platform::ReplacementFile::Save(dir.path().string().c_str(), "x", why), -1);
  EXPECT_EQ(why.rfind("open ", 0), 0u) << why;
  EXPECT_EQ(platform::ReplacementFile::Save(dir.Sub("no/such/t.txt").c_str(), "x", why), -1);
  EXPECT_EQ(platform::ReplacementFile::Copy(dir.Sub("missing").c_str(), dir.Sub("copy").c_str(), why), -1);
  // The failed calls must create neither the folders on the way to t.txt nor an empty copy, so the
  // folder is still empty.
  EXPECT_TRUE(dir.Names().empty());
}

// One append of "r3\n" with the header "head\n"; `records` says whether the file is made of lines,
// and so whether an unfinished last line may be cut.
struct AppendCase {
  const char* name;
  const char* before;  // null: no file
  bool records;
  const char* after;
};

class Append : public ::testing::TestWithParam<AppendCase> {};

TEST_P(Append, AddsInPlaceCuttingOnlyATornLineOfRecords) {
  const AppendCase& c = GetParam();
  test::TempDir dir;
  const std::string path = c.before ? dir.Write("t.csv", c.before) : dir.Sub("t.csv");
  std::string why;
  // The cut goes back to the last line end: "head\nr1\nr2 to" becomes "head\nr1\n" before r3 is
  // added. "hea" has no line end, so nothing remains and the header is written again, as for a new
  // file.
  ASSERT_EQ(platform::AppendFile::Append(path.c_str(), "r3\n", {"head\n", c.records}, why), 0) << why;
  EXPECT_EQ(test::ReadAll(path), c.after);
}

INSTANTIATE_TEST_SUITE_P(Cases, Append,
                         ::testing::Values(AppendCase{"new_file_gets_the_header", nullptr, true, "head\nr3\n"},
                                           AppendCase{"whole_lines_stay", "head\nr1\nr2\n", true, "head\nr1\nr2\nr3\n"},
                                           AppendCase{"torn_line_is_cut", "head\nr1\nr2 to", true, "head\nr1\nr3\n"},
                                           AppendCase{"all_torn_gets_the_header_again", "hea", true, "head\nr3\n"},
                                           AppendCase{"not_records_keeps_all", "text", false, "textr3\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Append, AFullDiskLeavesTheFileAsItWas) {
  test::TempDir dir;
  const std::string path = dir.Write("t.csv", "head\nr1\n");
  std::string why;
  {
    // Only two of the twelve bytes fit, so the write stops partway and the append has to take back
    // what it added. That failure returns -2, while the folder below gives -1.
    const platform::ScopedWriteLimit full(2);
    EXPECT_EQ(platform::AppendFile::Append(path.c_str(), "r2 and more\n", {{}, true}, why), -2);
  }
  EXPECT_EQ(why.rfind("write ", 0), 0u) << why;
  EXPECT_EQ(test::ReadAll(path), "head\nr1\n");
  EXPECT_EQ(platform::AppendFile::Append(dir.path().string().c_str(), "x\n", {}, why), -1) << "a folder";
}

}  // namespace
}  // namespace karvel
