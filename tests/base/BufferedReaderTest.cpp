/*
 * Exercises a line reader that takes no handle: the open file or attached block is state shared by
 * all its calls. Each test opens a temporary file or attaches memory, drains it through ReadLines
 * and compares the lines. TearDown closes the reader and clears BGETLRAM, so neither carries over
 * into the next test.
 */
#include "karvel/base/BufferedReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "karvel/platform/Env.h"
#include "karvel/platform/Memory.h"
#include "karvel/platform/Seams.h"
#include "support/TempDir.h"

namespace karvel {
namespace {

std::vector<std::string> ReadLines(int size = 2000) {
  std::vector<std::string> lines;
  std::string buf(static_cast<std::size_t>(size), '\0');
  // Zero is an empty line, not the end, so only a negative result stops the loop.
  for (int n; (n = BGetLine(buf.data(), size)) >= 0;) lines.emplace_back(buf.data(), static_cast<std::size_t>(n));
  return lines;
}

class BufferedReaderTest : public ::testing::Test {
 protected:
  void TearDown() override {
    BGetClose();
    platform::SetEnv("BGETLRAM", nullptr);
  }
  test::TempDir dir;
};

TEST_F(BufferedReaderTest, LineEndsAndLastLine) {
  struct Case {
    const char* name;
    // A std::string with an explicit length can hold a zero byte, which ends a line just as a line
    // feed does.
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"crlf", "a\r\nbb\r\n\r\nccc", {"a", "bb", "", "ccc"}},
      {"final lf", "x\ny\n", {"x", "y"}},
      {"empty", "", {}},
      {"zero byte", std::string("p\0q\n", 4), {"p", "q"}},
      {"ctrl-z", "one\ntwo\x1a\n\x1a", {"one", "two", ""}},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(BGetOpen(dir.Write(c.name, c.bytes).c_str()), 1) << c.name;
    EXPECT_EQ(ReadLines(), c.lines) << c.name;
    EXPECT_EQ(BGetLine(nullptr, 0), -1);
    BGetCloseFile();
  }
}

TEST_F(BufferedReaderTest, SmallBufferKeepsLinesWholeAcrossBlocks) {
  platform::SetEnv("BGETLRAM", "500");
  std::string text;
  std::vector<std::string> expected;
  for (int i = 0; i < 60; ++i) {
    // Lengths run from 100 to 100 + 59 * 7 = 513, so the last two lines are longer than the 500
    // set above.
    expected.push_back(std::string(static_cast<std::size_t>(100 + i * 7), static_cast<char>('a' + i % 26)));
    text += expected.back() + "\r\n";
  }
  ASSERT_EQ(BGetOpen(dir.Write("big.txt", text).c_str()), 1);
  EXPECT_EQ(ReadLines(), expected);
  // A short out buffer keeps the start of each line and drops the rest.
  ASSERT_EQ(BGetOpen(dir.Sub("big.txt").c_str()), 1);
  const auto cut = ReadLines(5);
  ASSERT_EQ(cut.size(), expected.size());
  EXPECT_EQ(cut[1], "bbbb");
}

TEST_F(BufferedReaderTest, OpenFailuresAndAttach) {
  EXPECT_EQ(BGetOpen(nullptr), 0);
  EXPECT_EQ(BGetOpen(""), 0);
  EXPECT_EQ(BGetOpen(dir.Sub("missing").c_str()), 0);
  BGetClose();
  const std::string small = dir.Write("f", "x\n");
  {
    platform::ScopedAllocationFailure fail(1, true);
    // Without memory an existing file gives -2, distinct from the 0 for a file that cannot be
    // opened.
    EXPECT_EQ(BGetOpen(small.c_str()), -2);
  }

  char block[] = "m1\nm2";
  EXPECT_EQ(BGetAttach(nullptr, 3), -1);
  EXPECT_EQ(BGetAttach(block, 0), -2);
  ASSERT_EQ(BGetAttach(block, 5), 0);
  EXPECT_EQ(ReadLines(), (std::vector<std::string>{"m1", "m2"}));
  BGetDetach();
  EXPECT_EQ(BGetLine(block, 3), -1);
  // A file after a detached block gets a buffer of its own.
  ASSERT_EQ(BGetOpen(dir.Sub("f").c_str()), 1);
  EXPECT_EQ(ReadLines(), (std::vector<std::string>{"x"}));
  // Reading leaves the caller's block unchanged, even after another source was opened.
  EXPECT_STREQ(block, "m1\nm2");
}

}  // namespace
}  // namespace karvel
