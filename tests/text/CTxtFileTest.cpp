/*
 * Runs CTxt's file and memory calls, mostly against real files in a temporary folder made for each
 * test. A failing load, save, listing or search for a free name returns a negative number and puts
 * the error message into the text itself, so a text that is to be saved again must first be set
 * again. Binary records store a length of four bytes, low byte first, that counts the closing
 * zero, then the characters and the zero. A write limit that lasts for a scope imitates a full
 * disk.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "karvel/platform/Seams.h"
#include "karvel/platform/StdioFile.h"
#include "karvel/text/CTxt.h"
#include "karvel/text/CTxtArray.h"
#include "support/TempDir.h"

using karvel::CTxt;
using karvel::test::ReadAll;
using karvel::test::TempDir;

namespace {

// Keeps characters behind a zero byte, which LoadFromFile stores too and a C string comparison
// would not see.
std::string Bytes(const CTxt& t) {
  return t.GetData() ? std::string(t.GetData(), static_cast<std::size_t>(t.GetLength())) : std::string();
}

using WriteLimit = karvel::platform::ScopedWriteLimit;

TEST(CTxtFile, LoadFromFile) {
  TempDir dir;
  CTxt t("old");
  EXPECT_EQ(t.LoadFromFile(dir.Write("empty", "").c_str()), 0);
  ASSERT_NE(t.GetData(), nullptr);
  EXPECT_EQ(t.m_nAlloc, 2);
  // The explicit 10 is needed, because the zero byte would otherwise end the string after ab.
  const std::string bytes("ab\0cd\r\nefg", 10);
  EXPECT_EQ(t.LoadFromFile(dir.Write("ten", bytes).c_str()), 10);
  EXPECT_EQ(t.GetLength(), 10);
  EXPECT_EQ(t.m_nAlloc, 12);
  EXPECT_EQ(Bytes(t), bytes);
  EXPECT_STREQ(t, "ab");  // a zero byte ends the text as a string

  const std::string missing = dir.Sub("missing.txt");
  EXPECT_EQ(t.LoadFromFile(missing.c_str()), -1);
  EXPECT_EQ(Bytes(t), "Cannot open '" + missing + "' (" + std::strerror(ENOENT) + ")");

  // A folder cannot be read as a file (on systems that open it at all).
  const std::string folder = dir.path().generic_string();
  // -1 means the folder could not even be opened, another negative value that reading failed.
  // rfind with position 0 tests only whether the message starts with the expected words.
  const int r = t.LoadFromFile(folder.c_str());
  EXPECT_LT(r, 0);
  EXPECT_EQ(Bytes(t).rfind(r == -1 ? "Cannot open '" + folder + "' (" : "Cannot read '" + folder + "' (", 0), 0u)
      << Bytes(t);
}

TEST(CTxtFile, SaveToFileAppendsOrReplaces) {
  TempDir dir;
  const std::string path = dir.Sub("out.txt");
  CTxt t("ab");
  EXPECT_EQ(t.SaveToFile(path.c_str(), 1), 2);
  EXPECT_EQ(t.SaveToFile(path.c_str(), 1), 2);
  EXPECT_EQ(ReadAll(path), "abab");
  EXPECT_EQ(t.SaveToFile(path.c_str(), 0), 2);
  EXPECT_EQ(ReadAll(path), "ab");
  EXPECT_EQ(t.SaveToFileCommit(path.c_str(), 1), 2);
  EXPECT_EQ(ReadAll(path), "abab");
  CTxt unset;
  EXPECT_EQ(unset.SaveToFile(path.c_str(), 0), 0);
  EXPECT_EQ(ReadAll(path), "");
}

TEST(CTxtFile, SaveToFileFailures) {
  TempDir dir;
  CTxt t("ab");
  EXPECT_EQ(t.SaveToFile("", 0), -1);
  EXPECT_STREQ(t, "Missing filename");
  t = "ab";
  EXPECT_EQ(t.SaveToFile(nullptr, 0), -1);
  EXPECT_STREQ(t, "Missing filename");
  const std::string noDir = dir.Sub("none/x.txt");
  t = "ab";
  EXPECT_EQ(t.SaveToFile(noDir.c_str(), 0), -1);
  EXPECT_EQ(Bytes(t), "Cannot open '" + noDir + "' (" + std::strerror(ENOENT) + ")");

  const std::string path = dir.Sub("short.txt");
  // The limit made inside the loop applies afresh to each way of saving: of six bytes three may be
  // written, so both must report the short write.
  for (const bool commit : {false, true}) {
    WriteLimit limit(3);
    t = "abcdef";
    EXPECT_EQ(commit ? t.SaveToFileCommit(path.c_str(), 0) : t.SaveToFile(path.c_str(), 0), -2);
    EXPECT_EQ(Bytes(t), "Cannot write '" + path + "' (" + std::strerror(ENOSPC) + ")");
  }
}

TEST(CTxtFile, GetNextFileTakesFirstFreeNumber) {
  TempDir dir;
  dir.Write("run01.log", "");
  dir.Write("run02.log", "");
  CTxt t;
  // The run of % sets the number of digits: two give 01, three give 001, and a single one is
  // refused as no placeholder.
  const std::string pattern = dir.Sub("run%%.log");
  EXPECT_EQ(t.GetNextFile(pattern.c_str()), 3);
  EXPECT_EQ(Bytes(t), dir.Sub("run03.log"));
  EXPECT_TRUE(std::filesystem::exists(dir.Sub("run03.log")));  // taken at once
  EXPECT_EQ(t.GetNextFile(pattern.c_str()), 4);

  std::filesystem::create_directory(dir.Sub("f01.x"));  // a folder takes the name too
  EXPECT_EQ(t.GetNextFile(dir.Sub("f%%.x").c_str()), 2);

  const std::string wide = dir.Sub("log%%%.txt");
  EXPECT_EQ(t.GetNextFile(wide.c_str()), 1);
  EXPECT_EQ(Bytes(t), dir.Sub("log001.txt"));

  const std::string single = dir.Sub("run%.log");
  EXPECT_EQ(t.GetNextFile(single.c_str()), -1);
  EXPECT_EQ(Bytes(t), "Missing Sequence Placeholder (%) in: " + single);

  const std::string noDir = dir.Sub("none/r%%.log");
  // The message names r01.log, the first number: the search must stop at an error other than a
  // taken name instead of going through the numbers.
  EXPECT_EQ(t.GetNextFile(noDir.c_str()), -2);
  EXPECT_EQ(Bytes(t).rfind("Cannot create '" + dir.Sub("none/r01.log") + "' (", 0), 0u);
}

TEST(CTxtFile, GetNextFileNeverHandsOutANameTwice) {
  TempDir dir;
  const std::string pattern = dir.Sub("n%%%.dat");
  constexpr int kThreads = 4;
  constexpr int kEach = 25;
  // Sized before the threads start, so each thread appends to an element of its own and needs no
  // lock.
  std::vector<std::vector<int>> got(kThreads);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i)
    threads.emplace_back([&, i] {
      for (int k = 0; k < kEach; ++k) got[static_cast<std::size_t>(i)].push_back(CTxt().GetNextFile(pattern.c_str()));
    });
  for (auto& th : threads) th.join();
  std::vector<int> all;
  for (const auto& g : got) all.insert(all.end(), g.begin(), g.end());
  std::sort(all.begin(), all.end());
  // 4 * 25 = 100 calls must give exactly 1 to 100: a duplicate or a gap would shift the sorted
  // list.
  for (int i = 0; i < kThreads * kEach; ++i) EXPECT_EQ(all[static_cast<std::size_t>(i)], i + 1);
}

TEST(CTxtFile, BinaryRecordRoundTrip) {
  TempDir dir;
  const std::string path = dir.Sub("rec.bin");
  {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    // 4 length bytes, 3 characters and the zero make 8; unset and empty texts both take 4 + 1 = 5.
    EXPECT_EQ(CTxt("abc").BinarySave(f), 8);
    EXPECT_EQ(CTxt().BinarySave(f), 5);
    EXPECT_EQ(CTxt("").BinarySave(f), 5);
    std::fclose(f);
  }
  EXPECT_EQ(ReadAll(path), std::string("\x04\0\0\0abc\0\x01\0\0\0\0\x01\0\0\0\0", 18));

  std::FILE* f = std::fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  CTxt t("old");
  EXPECT_EQ(t.BinaryRead(f), 0);
  EXPECT_STREQ(t, "abc");
  EXPECT_EQ(t.GetLength(), 3);
  EXPECT_EQ(t.BinaryRead(f), 0);
  EXPECT_TRUE(t.IsEmpty());
  EXPECT_EQ(t.BinaryRead(f, 1), 0);
  EXPECT_EQ(t.BinaryRead(f), -1);  // end of file
  std::fclose(f);

  const std::string raw = ReadAll(path);
  const auto* data = reinterpret_cast<const unsigned char*>(raw.data());
  // Reading from memory returns the bytes used, 8 here, so the next record starts at data + 8 with
  // 18 - 8 = 10 bytes left.
  EXPECT_EQ(t.BinaryRead(data), 8);
  EXPECT_STREQ(t, "abc");
  EXPECT_EQ(t.BinaryRead(data + 8, 10), 5);
  EXPECT_TRUE(t.IsEmpty());
}

TEST(CTxtFile, BinaryReadChecksTheLength) {
  struct {
    const char* name;
    // HugeLength splits its literal because a is a hexadecimal digit and would otherwise join the
    // escape \x7f.
    std::string bytes;
    // 0 means no limit; the limit is compared with the stored length, which counts the zero, so
    // abc passes with 4 and fails with 3.
    int maxLength;
    int result;
  } cases[] = {
      {"ShortLength", std::string("\x04\0", 2), 0, -1},
      {"LengthZero", std::string("\0\0\0\0", 4), 0, -2},
      {"LengthNegative", std::string("\xff\xff\xff\xff", 4), 0, -2},
      {"BeyondFile", std::string("\x10\0\0\0abc\0", 8), 0, -2},
      {"HugeLength",
       std::string("\xff\xff\xff\x7f"
                   "a",
                   5),
       0, -2},
      {"AboveLimit", std::string("\x04\0\0\0abc\0", 8), 3, -2},
      {"AtLimit", std::string("\x04\0\0\0abc\0", 8), 4, 0},
      {"InnerZero", std::string("\x04\0\0\0a\0c\0", 8), 0, 0},
  };
  TempDir dir;
  for (const auto& c : cases) {
    const std::string path = dir.Write(c.name, c.bytes);
    std::FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    CTxt t("old");
    EXPECT_EQ(t.BinaryRead(f, c.maxLength), c.result) << c.name;
    if (c.result < 0) {
      EXPECT_TRUE(t.IsEmpty()) << c.name;
    }
    std::fclose(f);
    const auto* data = reinterpret_cast<const unsigned char*>(c.bytes.data());
    const int inMemory = t.BinaryRead(data, static_cast<int>(c.bytes.size()));
    // The call in memory gets the size of the data and not maxLength, so the row AboveLimit, whose
    // record is complete, has to succeed here.
    EXPECT_EQ(inMemory < 0, c.result < 0 && c.maxLength == 0) << c.name;
  }
  CTxt t;
  const std::string inner("\x04\0\0\0a\0c\0", 8);
  // The whole record of 8 bytes is used up, though the text ends at the inner zero and is stored
  // with 1 + 2 = 3 bytes.
  EXPECT_EQ(t.BinaryRead(reinterpret_cast<const unsigned char*>(inner.data()), 8), 8);
  EXPECT_STREQ(t, "a");
  EXPECT_EQ(t.m_nAlloc, 3);
  EXPECT_EQ(t.BinaryRead(static_cast<const unsigned char*>(nullptr), 8), -1);
}

TEST(CTxtFile, BinarySaveReportsShortWrites) {
  TempDir dir;
  std::FILE* f = std::fopen(dir.Sub("short.bin").c_str(), "wb");
  ASSERT_NE(f, nullptr);
  {
    // Two bytes do not cover the length field, which gives -1; with six the length is written and
    // the characters come up short, which gives -2.
    WriteLimit limit(2);
    EXPECT_EQ(CTxt("abc").BinarySave(f), -1);
  }
  {
    WriteLimit limit(6);
    EXPECT_EQ(CTxt("abc").BinarySave(f), -2);
  }
  std::fclose(f);
  EXPECT_EQ(CTxt("abc").BinarySave(nullptr), -1);
}

TEST(CTxtFile, MemoryAndArrayAndLocation) {
  CTxt t("old");
  EXPECT_EQ(t.ReadFromRam("ab\0c", 4), 4);
  EXPECT_STREQ(t, "ab");
  EXPECT_EQ(t.ReadFromRam("abcdef", 3), 3);
  EXPECT_STREQ(t, "abc");
  // A null source still returns the count, so the result alone does not tell that nothing was
  // copied.
  EXPECT_EQ(t.ReadFromRam(nullptr, 3), 3);
  EXPECT_TRUE(t.IsEmpty());

  karvel::CTxtArray arr;
  arr.Add("a");
  arr.Add("b");
  EXPECT_EQ(t.LoadFromArray(&arr, nullptr), 2);
  EXPECT_STREQ(t, "a\r\nb\r\n");
  arr.Add(nullptr);
  EXPECT_EQ(t.LoadFromArray(&arr, ";"), 3);
  EXPECT_STREQ(t, "a;b;;");
  EXPECT_EQ(t.LoadFromArray(nullptr, ";"), 0);
  EXPECT_TRUE(t.IsEmpty());

  t = "Error";
  // 5 for Error, 2 for the line break and 19 for the bracket make 26.
  EXPECT_EQ(t.AppendFileLocation("x.c", 12, nullptr), 26);
  EXPECT_STREQ(t, "Error\r\n(File=x.c, Line=12)");
  t = "E";
  t.AppendFileLocation("y.c", 3, " at %s:%d");
  EXPECT_STREQ(t, "E at y.c:3");
}

TEST(CTxtFile, PrintFileListing) {
  TempDir dir;
  const std::string path = dir.Write("data.bin", std::string("AB\0", 3));
  CTxt t;
  EXPECT_EQ(t.PrintFile(path.c_str(), 1, 0), 0);
  EXPECT_EQ(ReadAll(dir.Sub("data-1.txt")), "FILE:\t" + path +
                                                "\r\n\r\nLENGTH=1:\r\nPOS0:\r\n"
                                                "41 -  65 - A\r\n42 -  66 - B\r\n00 -   0 - ?\r\n");
  EXPECT_EQ(t.PrintFile(path.c_str(), 1, 1), 0);
  EXPECT_NE(ReadAll(dir.Sub("data-1.txt")).find("[        2]: 00 -   0 - ?\r\n"), std::string::npos);

  // Low byte first, A (41) and B (42) give 4241 = 16961, and at this width the characters appear
  // in that order too, as BA; at width 4 they follow the file, as xyz!.
  EXPECT_EQ(t.PrintFile(path.c_str(), 2, 0), 0);  // a short last record is padded with zeros
  EXPECT_NE(ReadAll(dir.Sub("data-2.txt")).find("POS0:\r\n4241 -  16961 - BA\r\n0000 -      0 - ??\r\n"),
            std::string::npos);

  const std::string four = dir.Write("v.dat", std::string("\xff\xff\xff\xffxyz!", 8));
  EXPECT_EQ(t.PrintFile(four.c_str(), 4, 0), 0);
  EXPECT_NE(ReadAll(dir.Sub("v-4.txt")).find("FFFFFFFF -           -1 - ????\r\n217A7978 -    561674616 - xyz!\r\n"),
            std::string::npos);

  EXPECT_EQ(t.PrintFile(path.c_str(), 0, 0), 0);  // a width below 1 counts as 1 (the loop advances)
  EXPECT_EQ(t.PrintFile(path.c_str(), 3, 0), 0);
  EXPECT_NE(ReadAll(dir.Sub("data-3.txt")).find("004241 - 16961 - A\r\n"), std::string::npos);
}

TEST(CTxtFile, PrintFileFailures) {
  TempDir dir;
  CTxt t;
  const std::string missing = dir.Sub("missing.bin");
  EXPECT_EQ(t.PrintFile(missing.c_str(), 1, 0), -1);
  EXPECT_EQ(Bytes(t), "Empty or missing file " + missing + " (-1)");
  const std::string empty = dir.Write("empty.bin", "");
  EXPECT_EQ(t.PrintFile(empty.c_str(), 1, 0), -1);
  EXPECT_EQ(Bytes(t), "Empty or missing file " + empty + " (0)");

  const std::string path = dir.Write("data.bin", "abc");
  std::filesystem::create_directory(dir.Sub("data-1.txt"));  // the listing's name is taken by a folder
  EXPECT_EQ(t.PrintFile(path.c_str(), 1, 0), -4);
  EXPECT_EQ(Bytes(t).rfind("Cannot open file " + dir.Sub("data-1.txt"), 0), 0u);

  // Set after the input files are written, so only the listing is cut short. Width 2 is used
  // because the folder made above blocks the name for width 1.
  WriteLimit limit(10);
  EXPECT_EQ(t.PrintFile(path.c_str(), 2, 0), -5);
  EXPECT_EQ(Bytes(t).rfind("Cannot write file " + dir.Sub("data-2.txt"), 0), 0u);
}

}  // namespace
