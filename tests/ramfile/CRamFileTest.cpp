/*
 * Drives a file buffered in memory, in both directions, against real files in a temporary folder.
 * In reading, ReadRF loads a first window and Read serves positions from it, going back to the
 * disk when the bytes lie outside. In writing, OpenRF comes first; Write, Format and Append then
 * collect bytes that reach the disk when the buffer runs full, or at Flush or Close. The tests
 * compare return codes, the offset and the bytes on disk, and one of them shares a single object
 * between threads.
 */
#include "karvel/ramfile/CRamFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "karvel/platform/Seams.h"
#include "support/TempDir.h"

namespace karvel {
namespace {

using test::ReadAll;
using test::TempDir;

// The letters repeat every 23 bytes, which does not divide the round positions used below, so a
// window off by 100 shows: position 0 holds 'a' but position 100 holds 'i' (100 % 23 = 8).
std::string Pattern(std::size_t n) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>('a' + i % 23);
  return s;
}

// Folds a read and its code into one string: the bytes when Read returns `count`, else the code,
// such as "<-3>". The buffer has at least one byte so that a negative count still passes a valid
// pointer, and bytes Read leaves alone show as '#'.
std::string ReadAt(CRamFile& f, int count, std::int64_t pos, int* result = nullptr) {
  std::string out(static_cast<std::size_t>(count > 0 ? count : 1), '#');
  const int r = f.Read(out.data(), count, pos);
  if (result) *result = r;
  return r == count ? out : "<" + std::to_string(r) + ">";
}

class RamFileTest : public ::testing::Test {
 protected:
  TempDir dir;
  CTxt err;
};

TEST_F(RamFileTest, ReadsAFewBytesFromTheLoadedStart) {
  const std::string path = dir.Write("five.bin", "abcde");
  CRamFile f;
  EXPECT_EQ(f.ReadRF(path.c_str(), err, 0), 5);
  EXPECT_EQ(f.GetNumBySizeAll(), 5);
  EXPECT_STREQ(f.GetRamFilename(), path.c_str());
  std::filesystem::remove(path);  // inside the window the file is not read again
  EXPECT_EQ(ReadAt(f, 2, 3), "de");
  // After two bytes read at position 3 the offset is 2, not the end position 3 + 2 = 5.
  EXPECT_EQ(f.GetCurrOffset(), 2);
  // The file has to be back before the next read: four bytes at 3 end at 7, past the five loaded,
  // so the window is loaded again from disk.
  dir.Write("five.bin", "abcde");
  EXPECT_EQ(ReadAt(f, 4, 3), std::string("de\0\0", 4));  // a new window at 3, zeros past the end

  const std::string one = dir.Write("one.bin", "z");
  ASSERT_EQ(f.ReadRF(one.c_str(), err, 0), 1);
  EXPECT_EQ(ReadAt(f, 1, 0), "z");  // a file of one byte reads its byte
}

TEST_F(RamFileTest, MovesItsWindowOverALargerFile) {
  const std::string text = Pattern(1000);
  const std::string path = dir.Write("big.bin", text);
  CRamFile f;
  ASSERT_EQ(f.ReadRF(path.c_str(), err, 100), 100);
  EXPECT_EQ(f.GetNumBySizeAll(), 1000);
  // All cases run on one object, so each starts from the window the one before left. {10, 95}
  // crosses the end of the first 100 bytes, {300, 100} asks for more than the window size given to
  // ReadRF, and the last ones go backward and forward again.
  struct Case {
    int count;
    std::int64_t pos;
  } cases[] = {{10, 0}, {10, 95}, {100, 500}, {1, 999}, {50, 980}, {20, 5000}, {10, 400}, {300, 100}, {1, 450}};
  for (const Case& c : cases) {
    // substr throws for a start beyond the text, hence the test for 1000. The resize then adds the
    // zeros expected past the end: 50 bytes at 980 are 20 letters and 30 zeros, and 20 at 5000 are
    // all zeros.
    std::string want =
        c.pos < 1000 ? text.substr(static_cast<std::size_t>(c.pos), static_cast<std::size_t>(c.count)) : "";
    want.resize(static_cast<std::size_t>(c.count), '\0');
    EXPECT_EQ(ReadAt(f, c.count, c.pos), want) << c.count << " at " << c.pos;
  }
}

TEST_F(RamFileTest, ReadsAtPositionsPastFourGigabytes) {
  const std::string path = dir.Sub("sparse.bin");
  // Above 2^32 = 4,294,967,296: a position cut to 32 bits would become 705,032,704, which lies in
  // the gap between the two texts and holds zeros.
  constexpr std::int64_t kFar = 5000000000LL;
  {
    std::ofstream out(path, std::ios::binary);
    out << "head";
    out.seekp(kFar);
    out << "far end";
    if (!out) GTEST_SKIP() << "this file system cannot hold a sparse file of 5 GB";
  }
  CRamFile f;
  ASSERT_EQ(f.ReadRF(path.c_str(), err, 4096), 4096) << static_cast<const char*>(err);
  EXPECT_EQ(f.GetNumBySizeAll(), kFar + 7);
  EXPECT_EQ(ReadAt(f, 7, kFar), "far end");
  EXPECT_EQ(ReadAt(f, 4, 0), "head");
}

TEST_F(RamFileTest, ReadFailures) {
  CRamFile f;
  const std::string missing = dir.Sub("missing.bin");
  EXPECT_EQ(f.ReadRF(missing.c_str(), err, 0), -1);
  EXPECT_EQ(std::string(err), "File empty or missing " + missing + " (Size=-1)");
  const std::string empty = dir.Write("empty.bin", "");
  EXPECT_EQ(f.ReadRF(empty.c_str(), err, 0), -1);
  EXPECT_EQ(std::string(err), "File empty or missing " + empty + " (Size=0)");
  EXPECT_EQ(f.ReadRF(dir.path().generic_string().c_str(), err, 0), -1);
  EXPECT_EQ(std::string(err), "Cannot read " + dir.path().generic_string() + ": it is a folder");
  EXPECT_EQ(ReadAt(f, 1, 0), "<-1>");  // nothing loaded

  const std::string path = dir.Write("ten.bin", "0123456789");
  ASSERT_EQ(f.ReadRF(path.c_str(), err, 4), 4);
  // Bad arguments give -2 for a negative count or a null buffer, and -4 for a negative position.
  EXPECT_EQ(ReadAt(f, -1, 0), "<-2>");
  EXPECT_EQ(f.Read(nullptr, 1, 0), -2);
  EXPECT_EQ(ReadAt(f, 1, -1), "<-4>");
  std::filesystem::remove(path);
  // Four bytes were loaded, so the window covers positions 0 to 3. Bytes 6 and 7 need the disk and
  // fail with -3, and that failure must not drop the window, since bytes 1 and 2 are read from it
  // next.
  EXPECT_EQ(ReadAt(f, 2, 6), "<-3>");  // outside the window: the file is gone
  EXPECT_EQ(ReadAt(f, 2, 1), "12");    // the window is still there
}

TEST_F(RamFileTest, ReadingNeverWritesToTheFile) {
  const std::string path = dir.Write("r.bin", "read only");
  CRamFile f;
  ASSERT_EQ(f.ReadRF(path.c_str(), err, 0), 9);
  EXPECT_EQ(ReadAt(f, 4, 0), "read");
  // After ReadRF the output calls are refused with -1, while Flush and Close still report success
  // because nothing is pending.
  EXPECT_EQ(f.Write("x", 1), -1);
  EXPECT_EQ(f.Format("%d", 1), -1);
  EXPECT_EQ(f.Flush(1), 0);
  EXPECT_EQ(f.Close('R'), 0);
  EXPECT_EQ(f.IsOpen(), 0);
  EXPECT_EQ(ReadAll(path), "read only");
}

TEST_F(RamFileTest, WritesInBlocksOfTheBuffer) {
  const std::string path = dir.Write("w.bin", "old content");
  CRamFile f;
  EXPECT_EQ(f.Write("x", 1), -1);                    // not open for writing
  ASSERT_EQ(f.OpenRF(path.c_str(), err, 10, 0), 0);  // at least 1,000,000 bytes
  EXPECT_EQ(std::filesystem::file_size(path), 0u);   // emptied first
  const std::string block = Pattern(100000);
  for (int i = 1; i <= 15; ++i) {
    ASSERT_EQ(f.Write(block.data(), 100000), 100000);
    // Ten blocks fill the 1,000,000 bytes exactly and stay in memory. The eleventh does not fit,
    // so the full buffer goes out first; blocks 11 to 15 then wait there, which is the offset of
    // 500,000 checked below.
    EXPECT_EQ(std::filesystem::file_size(path), i <= 10 ? 0u : 1000000u) << "after block " << i;
  }
  EXPECT_EQ(f.GetCurrOffset(), 500000);
  EXPECT_EQ(f.Flush(1), 0);
  EXPECT_EQ(std::filesystem::file_size(path), 1500000u);
  EXPECT_EQ(f.Close('R'), 0);
  EXPECT_EQ(f.IsOpen(), 0);
  EXPECT_EQ(f.GetRamPtr(), nullptr);

  // With `append` the file keeps what it had; a record larger than the buffer goes straight through.
  ASSERT_EQ(f.OpenRF(path.c_str(), err, 0, 1), 0);
  const std::string huge = Pattern(1200000);
  ASSERT_EQ(f.Format("%s", "tail"), 4);
  ASSERT_EQ(f.Close('R'), 0);
  CRamFile g;
  ASSERT_EQ(g.OpenRF(path.c_str(), err, 1, 1), 0);
  EXPECT_EQ(g.Write(huge.data(), static_cast<int>(huge.size())), static_cast<int>(huge.size()));
  ASSERT_EQ(g.Close('R'), 0);
  // Expected order: the fifteen blocks, the four bytes of the second opening, then the large
  // record, 2,700,004 bytes in all.
  std::string want;
  for (int i = 0; i < 15; ++i) want += block;
  EXPECT_EQ(ReadAll(path), want + "tail" + huge);
}

TEST_F(RamFileTest, FormatsAndAppendsFiles) {
  const std::string path = dir.Sub("f.txt");
  const std::string part = dir.Write("part.txt", "<part>");
  const std::string empty = dir.Write("empty.txt", "");
  CRamFile f;
  ASSERT_EQ(f.OpenRF(path.c_str(), err, 0, 0), 0);
  EXPECT_EQ(f.Format("%d-%s;", 42, "x"), 5);
  const std::string longText(150000, 'L');  // longer than the format buffer
  EXPECT_EQ(f.Format("[%s]", longText.c_str()), 150002);
  EXPECT_EQ(f.Append(part.c_str()), 6);
  // An empty file counts as 0 bytes and a missing one as -1; neither leaves a trace in the output
  // compared at the end.
  EXPECT_EQ(f.Append(empty.c_str()), 0);
  EXPECT_EQ(f.Append(dir.Sub("none.txt").c_str()), -1);
  EXPECT_EQ(f.SetAppendSize(5), 12);  // two times the part: never smaller
  ASSERT_EQ(f.Close('R'), 0);
  EXPECT_EQ(ReadAll(path), "42-x;[" + longText + "]<part>");
}

TEST_F(RamFileTest, OutputThatCannotBeWrittenStaysBuffered) {
  const std::string path = dir.Sub("sub/out.bin");
  std::filesystem::create_directories(dir.Sub("sub"));
  CRamFile f;
  ASSERT_EQ(f.OpenRF(path.c_str(), err, 0, 0), 0);
  ASSERT_EQ(f.Write("0123456789", 10), 10);
  {
    const platform::ScopedWriteLimit full(4);  // the disk takes four bytes, then is full
    EXPECT_EQ(f.Flush(1), -1);
  }
  EXPECT_EQ(ReadAll(path), "0123");
  // The four bytes that reached the disk are gone from the buffer and six remain, so the next
  // flush writes "456789" and repeats nothing.
  EXPECT_EQ(f.GetCurrOffset(), 6);
  EXPECT_EQ(f.Flush(1), 0);
  EXPECT_EQ(ReadAll(path), "0123456789");

  // The file cannot be opened again: the bytes wait for the next flush.
  ASSERT_EQ(f.Write("abc", 3), 3);
  std::filesystem::remove_all(dir.Sub("sub"));
  EXPECT_EQ(f.Flush(1), -1);
  std::filesystem::create_directories(dir.Sub("sub"));
  EXPECT_EQ(f.Close('R'), 0);
  // The first ten bytes went with the removed folder; the file made anew by Close holds just the
  // three that were waiting.
  EXPECT_EQ(ReadAll(path), "abc");

  // Switching to reading writes what is pending first.
  ASSERT_EQ(f.OpenRF(path.c_str(), err, 0, 1), 0);
  ASSERT_EQ(f.Write("def", 3), 3);
  ASSERT_EQ(f.ReadRF(path.c_str(), err, 0), 6);
  EXPECT_EQ(ReadAt(f, 6, 0), "abcdef");
  EXPECT_EQ(f.OpenRF(dir.Sub("nofolder/x.bin").c_str(), err, 0, 1), -1);
  EXPECT_EQ(std::string(err).rfind("Cannot open " + dir.Sub("nofolder/x.bin") + " (", 0), 0u)
      << static_cast<const char*>(err);
}

// Some 18,000 records of about 310 bytes make over 5 MB, so the buffer of 1,000,000 bytes goes out
// several times while other threads are still adding. Odd records use Format and even ones Write,
// so the two have to exclude each other as well.
TEST_F(RamFileTest, RecordsFromSeveralThreadsStayWhole) {
  const std::string path = dir.Sub("threads.txt");
  CRamFile f;
  ASSERT_EQ(f.OpenRF(path.c_str(), err, 1, 0), 0);
  constexpr int kThreads = 6, kRecords = 3000;
  const std::string filler(300, '.');
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int r = 0; r < kRecords; ++r) {
        if (r % 2) {
          f.Format("T%d R%d %s!\n", t, r, filler.c_str());
        } else {
          const std::string rec = "T" + std::to_string(t) + " R" + std::to_string(r) + " " + filler + "!\n";
          f.Write(rec.data(), static_cast<int>(rec.size()));
        }
      }
    });
  }
  for (auto& th : threads) th.join();
  ASSERT_EQ(f.Close('R'), 0);
  std::istringstream in(ReadAll(path));
  std::map<int, int> next;  // per thread, its records arrive in order
  std::string line;
  int lines = 0;
  while (std::getline(in, line)) {
    int t = -1, r = -1;
    char tail[400] = {};
    // The width 399 leaves room for the closing zero in `tail`. A record broken into by another
    // fails here or in the comparison of the filler below.
    ASSERT_EQ(std::sscanf(line.c_str(), "T%d R%d %399s", &t, &r, tail), 3) << line;
    ASSERT_EQ(tail, filler + "!") << line;
    // A new map entry starts at 0, so each thread's records must count up from 0 without a gap or
    // a repeat; the total after the loop catches records missing at the end.
    ASSERT_EQ(r, next[t]++) << line;
    ++lines;
  }
  EXPECT_EQ(lines, kThreads * kRecords);
}

// The offset never leaves the buffer in writing nor the file in reading: a
// move outside is refused and the offset stays; writes after it land inside.
TEST_F(RamFileTest, OffsetMovesStayInsideTheBufferOrTheFile) {
  const std::string read = dir.Write("r.bin", Pattern(5000));
  // `first` is a move that must succeed, `move` the one under test and `want` the offset
  // afterwards. From 10, a move of -11 would give -1 and is refused, leaving 10. The upper limit
  // itself is allowed: 1,000,000 in writing, and in reading the file's 5000 bytes, not the
  // window's 1000. The INT64 extremes need a range check that does not overflow.
  const struct {
    bool writing;
    std::int64_t first, move, want;
  } cases[] = {
      {true, 0, -64, 0},     {true, 10, -10, 0},     {true, 10, -11, 10},     {true, 0, 1000000, 1000000},
      {true, 0, 1000001, 0}, {true, 0, 1500000, 0},  {true, 5, INT64_MAX, 5}, {true, 5, INT64_MIN, 5},
      {false, 0, -1, 0},     {false, 0, 5000, 5000}, {false, 0, 5001, 0},     {false, 100, INT64_MIN, 100},
  };
  for (const auto& c : cases) {
    CRamFile f;
    const std::string out = dir.Sub("w.bin");
    if (c.writing)
      ASSERT_EQ(f.OpenRF(out.c_str(), err, 1, 0), 0);
    else
      ASSERT_EQ(f.ReadRF(read.c_str(), err, 1000), 1000);
    EXPECT_EQ(f.IncrOffset(c.first), c.first);
    EXPECT_EQ(f.IncrOffset(c.move), c.want) << c.first << " + " << c.move;
    EXPECT_EQ(f.GetCurrOffset(), c.want);
    if (!c.writing) continue;
    ASSERT_EQ(f.Write("12345", 5), 5);
    ASSERT_EQ(f.Close('R'), 0);
    // Bytes skipped by a move count as output, so the file is the offset plus the five written:
    // 1,000,005 after the move to the buffer's very end, and 5 after a refused move from 0.
    EXPECT_EQ(std::filesystem::file_size(out), static_cast<std::uintmax_t>(c.want + 5)) << c.first << " + " << c.move;
  }
  CRamFile closed;
  EXPECT_EQ(closed.IncrOffset(1), 0);
}

}  // namespace
}  // namespace karvel
