/*
 * Checks how a CTxtArray is filled from texts, delimited fields, other arrays, files, CSV, folder
 * listings and window controls. Most tests load, compare the returned count, then compare the
 * lines through Lines(). The folder tests share a fixture that rebuilds a small tree before each
 * one. Several checks run on an array that already holds lines, so the order of calls decides the
 * expected totals.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "karvel/compat/CStringArray.h"
#include "karvel/platform/Path.h"
#include "karvel/text/CTxtArray.h"
#include "support/Platform.h"
#include "support/TempDir.h"

namespace karvel {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// Turns the array into plain strings so that one comparison covers number, order and content; an
// element without text shows as "<null>".
std::vector<std::string> Lines(const CTxtArray& arr) {
  std::vector<std::string> out;
  for (int i = 0; i < arr.GetSize(); ++i) out.emplace_back(arr.GetAtTxt(i) ? arr.GetAtTxt(i) : "<null>");
  return out;
}

using V = std::vector<std::string>;

// LoadFromTxt replaces the old lines. It splits at line feeds and drops carriage returns, so
// "x\ry\n\n" gives "xy" and "". A final line feed ends the last line and does not begin another.
TEST(CTxtArrayLoad, FromTexts) {
  struct Case {
    const char* text;
    V lines;
  } cases[] = {
      {"a\r\n\nb", {"a", "", "b"}}, {"a\n", {"a"}}, {"x\ry\n\n", {"xy", ""}}, {"", {}}, {nullptr, {}},
  };
  for (const Case& c : cases) {
    CTxtArray arr;
    arr.Add("old");
    EXPECT_EQ(arr.LoadFromTxt(c.text), static_cast<int>(c.lines.size()));
    EXPECT_EQ(Lines(arr), c.lines) << (c.text ? c.text : "null");
  }
  CTxtArray arr;
  arr.Add("kept");
  // The loader returns the size of the whole array, not the number added: "kept" plus two fields
  // is 3. Blanks around a field are trimmed and the empty field is skipped. The last argument 0
  // appends and 1 replaces.
  EXPECT_EQ(arr.LoadFromFields(" x ; ;y", ';', 0), 3);
  EXPECT_EQ(Lines(arr), (V{"kept", "x", "y"}));
  EXPECT_EQ(arr.LoadFromFields("p;q", ';', 1), 2);
  // Blank-separated, and a field longer than the 9,999 characters a field holds.
  CTxtArray fields;
  EXPECT_EQ(fields.LoadFromFields("  a   b ", ' ', 1), 2);
  EXPECT_EQ(Lines(fields), (V{"a", "b"}));
  const std::string longField(12000, 'z');
  // The 2,001 surplus characters are dropped, and the next field still starts after the delimiter.
  EXPECT_EQ(fields.LoadFromFields((longField + ";end").c_str(), ';', 1), 2);
  EXPECT_EQ(Lines(fields), (V{std::string(9999, 'z'), "end"}));
  EXPECT_EQ(fields.LoadFromFields(nullptr, ';', 1), 0);

  CTxtArray other;
  other.LoadFromTxt("1\n2\n");
  // Here the flag works the other way round from LoadFromFields: 1 appends (2 + 2 = 4) and 0
  // replaces. Appending the array to itself must stop after its original two lines.
  EXPECT_EQ(arr.LoadFromTxtArray(&other, 1), 4);
  EXPECT_EQ(arr.LoadFromTxtArray(&other, 0), 2);
  EXPECT_EQ(arr.LoadFromTxtArray(&arr, 1), 4);
  CStringArray strs;
  strs.Add("s1");
  strs.Add("s2");
  EXPECT_EQ(arr.LoadFromStrArray(strs), 2);
  EXPECT_EQ(Lines(arr), (V{"s1", "s2"}));
}

TEST(CTxtArrayLoad, FromFiles) {
  TempDir dir;
  const std::string noEnd = dir.Write("noend.txt", "x\r\ny");
  const std::string withEnd = dir.Write("end.txt", "x\n");
  CTxtArray arr;
  CTxt msg;
  // The last argument decides what happens to the text after the final line feed. With 0 the
  // unfinished "y" is left out; with 1 it becomes a line, even when it is empty, as with "x\n"
  // below.
  EXPECT_EQ(arr.LoadFromFile(noEnd.c_str(), msg, 0), 1);
  EXPECT_EQ(arr.LoadFromFile(noEnd.c_str(), msg, 1), 2);
  EXPECT_EQ(Lines(arr), (V{"x", "y"}));
  EXPECT_EQ(arr.LoadFromFile(withEnd.c_str(), msg, 1), 2);
  EXPECT_EQ(Lines(arr), (V{"x", ""}));

  const std::string five = dir.Write("five.txt", "1\n2\n3\n4\n5\n");
  // A positive last argument limits the number of lines, -1 appends to the two already there (2 +
  // 5 = 7), and 0 replaces them with the whole file.
  EXPECT_EQ(arr.LoadFromFileBuf(five.c_str(), msg, 2), 2);
  EXPECT_EQ(arr.LoadFromFileBuf(five.c_str(), msg, -1), 7);
  EXPECT_EQ(arr.LoadFromFileBuf(five.c_str(), msg, 0), 5);

  // Fields are joined by tabs. A comma inside quotes stays in its field, the doubled quote
  // disappears along with the others, and a comma at the end of a row leaves an empty last field.
  const std::string csv = dir.Write("a.csv", "a,\"b,c\",d\r\n\"q\"\"r\",\n");
  EXPECT_EQ(arr.LoadFromCSV(csv.c_str(), msg), 2);
  EXPECT_EQ(Lines(arr), (V{"a\tb,c\td", "qr\t"}));

  const std::string missing = dir.Sub("missing.txt");
  for (int which = 0; which < 3; ++which) {
    msg = "";
    const int rc = which == 0   ? arr.LoadFromFile(missing.c_str(), msg, 1)
                   : which == 1 ? arr.LoadFromFileBuf(missing.c_str(), msg, 0)
                                : arr.LoadFromCSV(missing.c_str(), msg);
    EXPECT_EQ(rc, -1);
    // Only the start is compared, because the reason in the parentheses is the system's own text.
    // The array must still hold the two CSV lines after each failed load.
    EXPECT_EQ(std::string(msg).rfind("Cannot open " + missing + " (", 0), 0u) << msg;
    EXPECT_EQ(arr.GetSize(), 2);
  }
}

class CTxtArrayDir : public ::testing::Test {
 protected:
  // The tree is cleared at the start, not at the end, so that files left by an earlier test do not
  // enter the listings. The mixed case of the names matters to the sorting and filter tests.
  void SetUp() override {
    fs::remove_all(root);
    Write("b.txt");
    Write("A.TXT");
    Write("c.dat");
    fs::create_directories(root / "S");
    Write("S/inner.txt");
  }
  void Write(const std::string& name) {
    fs::create_directories((root / name).parent_path());
    std::FILE* f = std::fopen((root / name).string().c_str(), "wb");
    std::fputs("x", f);
    std::fclose(f);
  }
  fs::path root = platform::NativePath("C:/d");
};

// With files at 1 folders are left out, and with desc at 1 the walk goes into them. A filter
// matches without regard to case and drops the line for S, while S/inner.txt is still found below
// it. The order ignores case too, so c.dat comes before S.
TEST_F(CTxtArrayDir, ListsSorted) {
  struct Case {
    int desc, files;
    const char* path;
    V lines;
  } cases[] = {
      {0, 1, nullptr, {"C:/d/A.TXT", "C:/d/b.txt", "C:/d/c.dat"}},
      {0, 0, nullptr, {"C:/d/A.TXT", "C:/d/b.txt", "C:/d/c.dat", "C:/d/S"}},
      {1, 0, nullptr, {"C:/d/A.TXT", "C:/d/b.txt", "C:/d/c.dat", "C:/d/S", "C:/d/S/inner.txt"}},
      {1, 0, "!txt", {"C:/d/A.TXT", "C:/d/b.txt", "C:/d/S/inner.txt"}},
      {0, 0, "*.txt", {"C:/d/A.TXT", "C:/d/b.txt"}},
  };
  for (const Case& c : cases) {
    CTxtArray arr;
    EXPECT_EQ(arr.LoadFromDir("C:/d", c.desc, c.files, c.path, 0, 0), static_cast<int>(c.lines.size()));
    EXPECT_EQ(Lines(arr), c.lines) << c.desc << c.files << (c.path ? c.path : "");
  }
  CTxtArray tree;
  EXPECT_EQ(tree.LoadFromFilesFromTree("C:\\d", "TXT", 0, 0, 1), 3);
  // Sorted first so that the comparison does not rest on the order of the walk.
  tree.Sort();
  EXPECT_EQ(Lines(tree), (V{"C:/d/A.TXT", "C:/d/b.txt", "C:/d/S/inner.txt"}));
  // A folder that does not exist adds nothing, and the three lines already loaded stay.
  EXPECT_EQ(tree.LoadFromFilesFromTree("C:/none", "", 0, 0, 1), 3);
}

TEST_F(CTxtArrayDir, SymbolicLinkLoopIsWalkedOnce) {
  KARVEL_POSIX_ONLY("the loop is made with a symbolic link, which Wine cannot create");
  // The link leads from S back to the root, so a walk that followed it would list the same files
  // again under S/loop.
  fs::create_directory_symlink(root, root / "S/loop");
  CTxtArray arr;
  arr.LoadFromDir("C:/d", 1, 1, nullptr, 0, 0);
  EXPECT_EQ(Lines(arr), (V{"C:/d/A.TXT", "C:/d/b.txt", "C:/d/c.dat", "C:/d/S/inner.txt"}));
  CTxtArray tree;
  EXPECT_EQ(tree.LoadFromFilesFromTree("C:/d", nullptr, 0, 0, 1), 4);
}

TEST_F(CTxtArrayDir, TimeStampedLines) {
  fs::remove_all(root);
  // The three files must fall into one second (checked at the end): start
  // early in a second, far from the next one.
  while (std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
                 .count() %
             1000 >
         700)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // The names run against the times: z3 is the oldest but the last by path. This way a listing
  // sorted by time cannot be mistaken for one sorted by name.
  for (const char* name : {"z3", "y2", "x1"}) {
    Write(name);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  CTxtArray arr;
  EXPECT_EQ(arr.LoadFromDirSortTime("C:/d", 0, 1, nullptr, 0, 0), 3);
  EXPECT_EQ(arr.m_nSortTime, 1);
  const auto lines = Lines(arr);
  ASSERT_EQ(lines.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    // The prefix is 8 characters, a bar, 10 characters and a bar, 20 in all; a path such as
    // "C:/d/z3" adds 7.
    EXPECT_EQ(lines[i].size(), 20u + 7u) << lines[i];
    EXPECT_EQ(lines[i][8], '|');
    EXPECT_EQ(lines[i][19], '|');
  }
  EXPECT_EQ(lines[0].substr(20), "C:/d/z3");  // oldest first
  EXPECT_EQ(lines[2].substr(20), "C:/d/x1");
  CTxtArray again;
  // Setting the field by hand makes the plain loader give the same stamped lines as
  // LoadFromDirSortTime.
  again.m_nSortTime = 1;
  again.LoadFromDir("C:/d", 0, 1, nullptr, 0, 0);
  EXPECT_EQ(Lines(again), lines);

  CTxtArray changed;
  // This style puts one number before the path. All three files share it, so the path decides and
  // x1 comes first, the reverse of the order above.
  changed.LoadFromDirSortTimeStyle(3, "C:/d", 0, 1, nullptr, 0, 0);
  ASSERT_EQ(changed.GetSize(), 3);
  const std::string first = changed.GetAtTxt(0);
  const std::size_t bar = first.find('|');
  EXPECT_GE(bar, 9u);
  EXPECT_EQ(first.find_first_not_of("0123456789"), bar);
  EXPECT_EQ(first.substr(bar), "|C:/d/x1");  // all in one second: by path
}

TEST(CTxtArrayLoad, ControlsAreWindowsOnly) {
  KARVEL_POSIX_ONLY("on Windows the loaders read real controls");
  CTxtArray arr;
  arr.Add("kept");
  CTxt msg;
  int dummy = 0;
  // A null handle is answered before the platform is considered, and differently by the two
  // loaders: 0 here, -1 with a message below. Any other pointer gives -9.
  EXPECT_EQ(arr.LoadFromCB(nullptr, msg), 0);
  EXPECT_EQ(arr.LoadFromLB(nullptr, msg), -1);
  EXPECT_STREQ(msg, "Missing HWND");
  EXPECT_EQ(arr.LoadFromCB(&dummy, msg), -9);
  EXPECT_STREQ(msg, "Not supported on this platform");
  // Cleared so that the next check cannot pass on the message left by LoadFromCB.
  msg = "";
  EXPECT_EQ(arr.LoadFromLB(&dummy, msg), -9);
  EXPECT_STREQ(msg, "Not supported on this platform");
  EXPECT_EQ(arr.LoadFromLC_PID(&dummy, msg, 2), -9);
  EXPECT_EQ(arr.LoadFromLC_Mem(&dummy, msg, 2, nullptr), -9);
  EXPECT_EQ(arr.LoadLCHeader(&dummy), -9);
}

}  // namespace
}  // namespace karvel
