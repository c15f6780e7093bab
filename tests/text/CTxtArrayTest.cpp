/*
 * Checks the CTxtArray operations that work on lines in memory, and saving them to files. Tests
 * build an array with Fill(), call one operation and compare the result through Lines(), the
 * return value or the file read back. Two kinds of missing line run through them: a null element,
 * where GetAt() gives null, and an element whose text is unset, where only GetAtTxt() does. The
 * save tests bring in write faults, and the last test passes arrays their own contents.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "karvel/platform/Seams.h"
#include "karvel/platform/StdioFile.h"
#include "karvel/text/CTxtArray.h"
#include "support/TempDir.h"

using karvel::CTxt;
using karvel::CTxtArray;
using karvel::test::ReadAll;
using karvel::test::TempDir;

namespace {

// Lines of the array; "<null>" for a line without text.
std::vector<std::string> Lines(const CTxtArray& a) {
  std::vector<std::string> out;
  for (int i = 0; i < a.GetSize(); ++i) out.emplace_back(a.GetAtTxt(i) ? a.GetAtTxt(i) : "<null>");
  return out;
}

// A nullptr entry adds an element whose text is unset, not a null element.
void Fill(CTxtArray& a, std::initializer_list<const char*> lines) {
  for (const char* l : lines) a.Add(l);
}

TEST(CTxtArray, AddInsertSetRemove) {
  CTxtArray a;
  EXPECT_EQ(a.m_nPID, 0u);
  EXPECT_EQ(a.m_nSortTime, 0);
  EXPECT_EQ(a.Add("a"), 0);
  EXPECT_EQ(a.Add(nullptr), 1);
  ASSERT_NE(a.GetAt(1), nullptr);
  EXPECT_EQ(a.GetAtTxt(1), nullptr);  // an unset text has no text
  // A negative index counts as 0, and an index equal to the size appends. Beyond that the array
  // grows: inserting at 7 into five lines gives a size of 8, with null elements at 5 and 6.
  a.Insert(0, "first");
  a.Insert(-4, "front");
  a.Insert(4, "end");
  EXPECT_EQ(Lines(a), (std::vector<std::string>{"front", "first", "a", "<null>", "end"}));
  a.Insert(7, "far");
  EXPECT_EQ(a.GetSize(), 8);
  EXPECT_EQ(a.GetAt(5), nullptr);
  EXPECT_EQ(a.GetAt(6), nullptr);
  EXPECT_STREQ(a.GetAtTxt(7), "far");

  EXPECT_EQ(a.SetAt(-1, "x"), -1);
  EXPECT_EQ(a.SetAt(5, "filled"), 0);
  EXPECT_STREQ(a.GetAtTxt(5), "filled");
  // Setting a null text clears the element but keeps its CTxt object, so a pointer obtained
  // earlier still refers to the same line.
  CTxt* kept = a.GetAt(0);
  EXPECT_EQ(a.SetAt(0, nullptr), 0);
  EXPECT_EQ(a.GetAt(0), kept);
  EXPECT_EQ(a.GetAtTxt(0), nullptr);

  EXPECT_EQ(a.RemoveAt(8), -1);
  EXPECT_EQ(a.RemoveAt(-1), -1);
  // Removing an element closes the gap. After this call and the next, eight elements have become
  // six, so index 6 below is past the end.
  EXPECT_EQ(a.RemoveAt(6), 0);  // a null element
  EXPECT_EQ(a.RemoveAt(0), 0);
  EXPECT_EQ(Lines(a), (std::vector<std::string>{"first", "a", "<null>", "end", "filled", "far"}));
  EXPECT_EQ(a.GetAt(-1), nullptr);
  EXPECT_EQ(a.GetAt(6), nullptr);
  a.RemoveAll();
  EXPECT_EQ(a.GetSize(), 0);
  // RemoveAll also gives up the pointer table, not just the elements in it.
  EXPECT_EQ(a.m_arrTxt.m_ppItems, nullptr);
}

TEST(CTxtArray, SetAtBeyondEndLeavesNullElements) {
  CTxtArray a;
  Fill(a, {"a", "b"});
  // The array grows from 2 to 6 elements; the skipped places 2 to 4 hold null pointers rather than
  // empty texts.
  EXPECT_EQ(a.SetAt(5, "x"), 0);
  EXPECT_EQ(a.GetSize(), 6);
  for (int i = 2; i <= 4; ++i) EXPECT_EQ(a.GetAt(i), nullptr);
  EXPECT_EQ(a.GetAtTxt(3), nullptr);
  EXPECT_STREQ(a.GetAtTxt(5), "x");
}

TEST(CTxtArray, DelimTextCopiesAndAddIfNew) {
  CTxtArray a;
  Fill(a, {"a", nullptr, "c"});
  CTxt out("old");
  // The delimiter follows every line, the last one included, and a line without text leaves just
  // its delimiter. An empty array resets the target to an unset text, so "old" contents never
  // survive.
  EXPECT_EQ(a.GetDelimTxt(out, ';'), 3);
  EXPECT_STREQ(out, "a;;c;");
  CTxtArray empty;
  EXPECT_EQ(empty.GetDelimTxt(out, ';'), 0);
  EXPECT_EQ(out.GetData(), nullptr);

  CTxtArray b;
  EXPECT_EQ(b.AddArray(empty), 0);
  EXPECT_EQ(b.AddArray(a), 3);
  // The return value is the number of lines added, not the new size. The count has to be taken
  // before copying starts, or appending the array to itself would never end.
  EXPECT_EQ(b.AddArray(b), 3);  // its own lines, once
  EXPECT_EQ(b.GetSize(), 6);
  EXPECT_NE(b.GetAt(0), a.GetAt(0));  // copies, not shared texts

  // Both calls compare without case. AddIfNew tells only whether a line was added, while
  // AddIfNewIdx gives the index of the existing or new line: "C" is found at 2, and "other" goes
  // after seven lines at 7.
  EXPECT_EQ(b.AddIfNew("A"), 0);
  EXPECT_EQ(b.AddIfNew("new"), 1);
  EXPECT_EQ(b.AddIfNewIdx("C"), 2);
  EXPECT_EQ(b.AddIfNewIdx("other"), 7);
  EXPECT_EQ(b.GetSize(), 8);
}

TEST(CTxtArray, Searches) {
  CTxtArray a;
  Fill(a, {"abc", nullptr, "x", "ABd", "Key|v"});
  struct {
    const char* name;
    int got;
    int expect;
  } cases[] = {
      {"FindString", a.FindString("ABC"), 0},           {"FindStringNone", a.FindString("ab"), -1},
      {"FindStringNull", a.FindString(nullptr), -1},    {"FindStringNeverMatchesNoText", a.FindString(""), -1},
      {"StartFromEnd", a.FindStringStart("ab", 1), 3},  {"StartFromFront", a.FindStringStart("ab", 0), 0},
      {"StartWhole", a.FindStringStart("KEY|V", 0), 4}, {"StartLonger", a.FindStringStart("abcd", 0), -1},
      {"StartNull", a.FindStringStart(nullptr, 0), -1}, {"Segment", a.FindStringSegment("Y|"), 4},
      {"SegmentNone", a.FindStringSegment("zz"), -1},   {"SegmentEmpty", a.FindStringSegment(""), 0},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.expect) << c.name;
}

// The result is 0 for equal lines without regard to case, -1 when the other array is null or has
// another size, and -2 when the sizes agree but a line differs.
TEST(CTxtArray, Compare) {
  CTxtArray a, b, c;
  Fill(a, {"One", "two"});
  Fill(b, {"one", "TWO"});
  Fill(c, {"one", "two", "three"});
  EXPECT_EQ(a.Compare(&b), 0);
  EXPECT_EQ(a.Compare(&c), -1);
  EXPECT_EQ(a.Compare(nullptr), -1);
  b.SetAt(1, "zwei");
  EXPECT_EQ(a.Compare(&b), -2);
  CTxtArray n1, n2;
  Fill(n1, {nullptr});
  Fill(n2, {nullptr});
  EXPECT_EQ(n1.Compare(&n2), -2);  // a line without text never equals another
}

// The key is the part of a line before its first bar and is compared without case; everything
// after that bar is the value, so "Port|80|tcp" gives "80|tcp".
TEST(CTxtArray, KeyValueLines) {
  CTxtArray a;
  Fill(a, {"name|x", "Port|80|tcp"});
  CTxt value("old");
  EXPECT_EQ(a.FindValue("PORT", value, 1), 1);
  EXPECT_STREQ(value, "80|tcp");
  // When the key is missing, the last argument decides about the target: 1 writes a message into
  // it and 0 leaves it alone. FindValueReset empties it in either case before searching.
  EXPECT_EQ(a.FindValue("host", value, 1), -1);
  EXPECT_STREQ(value, "host to found");
  value = "kept";
  EXPECT_EQ(a.FindValue("host", value, 0), -1);
  EXPECT_STREQ(value, "kept");
  EXPECT_EQ(a.FindValueReset("host", value, 0), -1);
  EXPECT_TRUE(value.IsEmpty());
  EXPECT_EQ(a.FindValue(nullptr, value, 0), -1);

  CTxtArray single;
  single.Add("port");
  // A line without a bar is a key with an empty value.
  EXPECT_EQ(single.FindValue("PORT", value, 1), 0);
  EXPECT_TRUE(value.IsEmpty());

  CTxtArray n;
  Fill(n, {"a|abc", "b|42", "k|1"});
  // A missing key gives -1 and a value that is no number gives 0, so a stored -1 could not be told
  // from a missing key.
  EXPECT_EQ(n.FindValueInt("missing"), -1);
  EXPECT_EQ(n.FindValueInt("A"), 0);
  EXPECT_EQ(n.FindValueInt("b"), 42);

  CTxtArray s;
  Fill(s, {"x|0", "K|1"});
  // A null value removes the line and returns the index it had; the second call finds nothing.
  // Setting a missing key appends it, and setting an existing one rewrites the whole line, which
  // is why "x|0" becomes "X|new" with the caller's spelling.
  EXPECT_EQ(s.SetValue("k", nullptr), 1);
  EXPECT_EQ(s.SetValue("k", nullptr), -1);
  EXPECT_EQ(s.SetValue("k", "v"), 1);
  EXPECT_EQ(s.SetValue("X", "new"), 0);
  EXPECT_EQ(Lines(s), (std::vector<std::string>{"X|new", "k|v"}));
}

TEST(CTxtArray, AddCntCountsInOneLine) {
  CTxtArray a;
  // The return value is the index of the line, not the count, so it stays 0 while the number after
  // the bar goes up to 3.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(a.AddCnt("a"), 0);
  EXPECT_EQ(a.AddCnt("b"), 1);
  EXPECT_EQ(Lines(a), (std::vector<std::string>{"a|3", "b|1"}));
}

TEST(CTxtArray, SortIgnoresCaseByLowerCase) {
  CTxtArray a;
  // The underscore shows which case is used for comparing: it lies between the upper-case and
  // lower-case letters, so it would come after "b" if the lines were compared in upper case.
  Fill(a, {"b", "B2", "a", "_x"});
  a.Sort();
  EXPECT_EQ(Lines(a), (std::vector<std::string>{"_x", "a", "b", "B2"}));

  CTxtArray three;
  Fill(three, {"c", nullptr, "a"});
  // Inserting at 5 into three lines leaves null elements at 3 and 4. Together with the unset text
  // they come out of the sort as three empty texts, ahead of all others.
  three.Insert(5, "z");  // null elements in between
  three.Sort();
  EXPECT_EQ(Lines(three), (std::vector<std::string>{"", "", "", "a", "c", "z"}));
  EXPECT_EQ(three.m_arrTxt.m_nInitCount, 106);
  EXPECT_EQ(three.m_arrTxt.m_nGrowBy, 106);

  // Long texts that agree in their first eight letters.
  CTxtArray longer;
  // The order has to come from the characters after "prefix12", and a text that is the beginning
  // of another comes first.
  Fill(longer, {"prefix12-b", "PREFIX12", "prefix12-A", "Prefix12-a2", "prefix1"});
  longer.Sort();
  EXPECT_EQ(Lines(longer),
            (std::vector<std::string>{"prefix1", "PREFIX12", "prefix12-A", "Prefix12-a2", "prefix12-b"}));
}

// Receives the texts themselves, not pointers to them as a qsort callback would. It relies on
// strlen, so lines without text have to arrive as empty strings.
int ByLength(const void* a, const void* b) {
  return static_cast<int>(std::strlen(static_cast<const char*>(a))) -
         static_cast<int>(std::strlen(static_cast<const char*>(b)));
}

TEST(CTxtArray, SortCustUsesTheCallersOrder) {
  CTxtArray a;
  Fill(a, {"ccc", "a", nullptr, "bb"});
  // The growth step set here must survive the sort, which is checked below.
  a.SetSizeInit(7, 3);
  a.SortCust(ByLength);
  EXPECT_EQ(Lines(a), (std::vector<std::string>{"", "a", "bb", "ccc"}));
  EXPECT_EQ(a.m_arrTxt.m_nGrowBy, 3);
  // Without a comparison function the lines must all still be there.
  a.SortCust(nullptr);
  EXPECT_EQ(a.GetSize(), 4);
}

TEST(CTxtArray, SaveToFile) {
  TempDir dir;
  const std::string path = dir.Sub("lines.txt");
  CTxt msg;
  CTxtArray five;
  Fill(five, {"1", nullptr, "3", "4", "5"});
  // The third argument limits the lines written, with 0 for all of them, and the fourth appends
  // when it is 1. A line without text is written as an empty line, so the appended file holds the
  // first two lines and then all five.
  EXPECT_EQ(five.SaveToFile(path.c_str(), msg, 2, 0), 0);
  EXPECT_EQ(ReadAll(path), "1\r\n\r\n");
  EXPECT_EQ(std::string(msg), "Saved 2 lines to " + path);
  EXPECT_EQ(five.SaveToFile(path.c_str(), msg, 0, 1), 0);
  EXPECT_EQ(ReadAll(path), "1\r\n\r\n1\r\n\r\n3\r\n4\r\n5\r\n");

  CTxtArray one;
  one.Add("x");
  EXPECT_EQ(one.SaveToFile(path.c_str(), msg, 0, 0), 0);
  EXPECT_EQ(std::string(msg), "Saved 1 line to " + path);
  CTxtArray none;
  EXPECT_EQ(none.SaveToFile(path.c_str(), msg, 0, 0), 0);
  EXPECT_EQ(ReadAll(path), "");
  EXPECT_EQ(std::string(msg), "Saved 0 line to " + path);

  // The folder "no" does not exist and is not created by the save. Failing to open gives -1, while
  // a failed write, forced below by a limit smaller than the text, gives -2.
  const std::string bad = dir.Sub("no/lines.txt");
  EXPECT_EQ(one.SaveToFile(bad.c_str(), msg, 0, 0), -1);
  EXPECT_EQ(std::string(msg), "Cannot open " + bad + " (" + std::strerror(ENOENT) + ")");

  {
    karvel::platform::ScopedWriteLimit limit(4);
    EXPECT_EQ(five.SaveToFile(path.c_str(), msg, 0, 0), -2);
  }
  EXPECT_EQ(std::string(msg), "Cannot write " + path + " (" + std::strerror(ENOSPC) + ")");
}

// Text files saved with a write failing at the first, second, third ...
// write: every failure is reported, never taken for success; once the
// fault lies past the last write the file holds every byte.
TEST(CTxtArray, AWriteFailingAtAnyPointIsReported) {
  TempDir dir;
  const std::string path = dir.Sub("lines.txt");
  CTxtArray lines;  // about 2.6 MB: three writes of the array's 1 MiB chunks
  std::string all;
  // The numbers take 288,890 digits; with 38 letters and two line-end bytes for each of the 60,000
  // lines the text comes to 2,688,890 bytes, which is more than two chunks of 1 MiB and less than
  // three.
  for (int i = 0; i < 60000; ++i) {
    const std::string line = std::to_string(i) + std::string(38, static_cast<char>('a' + i % 26));
    lines.Add(line.c_str());
    all += line + "\r\n";
  }
  CTxt text(all.c_str());
  struct Case {
    const char* name;
    std::function<int(CTxt& msg)> save;  // < 0 on failure
  } cases[] = {
      {"CTxtArray::SaveToFile", [&](CTxt& msg) { return lines.SaveToFile(path.c_str(), msg, 0, 0); }},
      {"CTxt::SaveToFileCommit",
       [&](CTxt& msg) {
         // On failure SaveToFileCommit puts its message into the text itself. Each attempt
         // therefore saves a fresh copy, and the message is read from that copy.
         CTxt copy(text);
         const int rc = copy.SaveToFileCommit(path.c_str(), 0);
         msg = copy;
         return rc;
       }},
  };
  for (const Case& c : cases) {
    for (long nth = 1;; ++nth) {
      SCOPED_TRACE(testing::Message() << c.name << ", write " << nth);
      // The loop ends at the first save that succeeds; this bound stops it if that never happens.
      ASSERT_LE(nth, 20) << "the save never got past its writes";
      CTxt msg;
      int rc = 0;
      {
        karvel::platform::ScopedWriteFault fault(nth);
        rc = c.save(msg);
      }
      if (rc >= 0) {
        // Compared inside EXPECT_TRUE so that a mismatch does not print megabytes of text.
        EXPECT_TRUE(ReadAll(path) == all);
        break;
      }
      EXPECT_EQ(rc, -2);
      EXPECT_EQ(std::string(msg).rfind("Cannot write", 0), 0u) << msg;
    }
  }
}

TEST(CTxtArray, SaveToNextFile) {
  TempDir dir;
  // The number is written with as many digits as there are percent signs, so out1.txt does not
  // take the place of out01.txt. A single percent sign is not accepted as a placeholder and gives
  // -10.
  dir.Write("out1.txt", "taken");
  CTxtArray a;
  Fill(a, {"a", "b"});
  CTxt msg;
  const std::string pattern = dir.Sub("out%%.txt");
  EXPECT_EQ(a.SaveToNextFile(pattern.c_str(), msg), 0);
  EXPECT_EQ(ReadAll(dir.Sub("out01.txt")), "a\r\nb\r\n");
  EXPECT_EQ(std::string(msg), "Saved 2 lines to " + dir.Sub("out01.txt"));
  const std::string single = dir.Sub("out%.txt");
  EXPECT_EQ(a.SaveToNextFile(single.c_str(), msg), -10);
  EXPECT_EQ(std::string(msg), "Missing Sequence Placeholder (%) in: " + single);
}

// Members handed one of the array's own lines (or the array itself), with
// the ten lines filling the first allocation so that one more grows it: each
// call gives what the same call gives with a copy of its argument.
TEST(CTxtArray, MembersTakeTheArraysOwnLinesAtTheGrowthBoundary) {
  // `text` is line `line` of `a` (or a copy of it); `src` is `a` (or a copy).
  using Call = std::function<int(CTxtArray & a, const char* text, CTxtArray& src)>;
  const struct {
    const char* what;
    int line;
    Call call;
  } cases[] = {
      {"Add", 9, [](CTxtArray& a, const char* t, CTxtArray&) { return a.Add(t); }},
      {"Insert at the front", 9,
       [](CTxtArray& a, const char* t, CTxtArray&) {
         a.Insert(0, t);
         return 0;
       }},
      {"SetAt onto its own line", 3, [](CTxtArray& a, const char* t, CTxtArray&) { return a.SetAt(3, t); }},
      {"SetAt beyond the end", 0, [](CTxtArray& a, const char* t, CTxtArray&) { return a.SetAt(12, t); }},
      {"AddIfNew", 2, [](CTxtArray& a, const char* t, CTxtArray&) { return a.AddIfNew(t); }},
      {"SetValue", 1, [](CTxtArray& a, const char* t, CTxtArray&) { return a.SetValue(t, t); }},
      {"SetValue removing", 1, [](CTxtArray& a, const char* t, CTxtArray&) { return a.SetValue(t, nullptr); }},
      {"AddCnt", 1, [](CTxtArray& a, const char* t, CTxtArray&) { return a.AddCnt(t); }},
      {"FindValueReset into the key's line", 1,
       [](CTxtArray& a, const char* t, CTxtArray&) { return a.FindValueReset(t, *a.GetAt(1), 1); }},
      {"GetDelimTxt into a line", 0,
       [](CTxtArray& a, const char*, CTxtArray&) { return a.GetDelimTxt(*a.GetAt(0), ','); }},
      {"LoadFromTxt", 9, [](CTxtArray& a, const char* t, CTxtArray&) { return a.LoadFromTxt(t); }},
      {"LoadFromFields", 8, [](CTxtArray& a, const char* t, CTxtArray&) { return a.LoadFromFields(t, ',', 1); }},
      {"AddArray of itself", 0, [](CTxtArray& a, const char*, CTxtArray& src) { return a.AddArray(src); }},
      {"LoadFromTxtArray appending", 0,
       [](CTxtArray& a, const char*, CTxtArray& src) { return a.LoadFromTxtArray(&src, 1); }},
      {"LoadFromTxtArray replacing", 0,
       [](CTxtArray& a, const char*, CTxtArray& src) { return a.LoadFromTxtArray(&src, 0); }},
  };
  const auto fill = [](CTxtArray& a) {
    Fill(a, {"k|val", "k", "l2", "l3", "l4", "l5", "l6", "l7", " a, b ,,c", "x\r\ny\nz"});
  };
  for (const auto& c : cases) {
    CTxtArray a, twin, copy;
    fill(a);
    fill(twin);
    fill(copy);
    // Makes sure that the array is full, since otherwise an added line would not move the pointer
    // table and the test would prove nothing.
    ASSERT_EQ(a.m_arrTxt.m_nMaxCount, 10);
    const std::string arg(a.GetAtTxt(c.line));
    // The twin gets a separate copy of the line and of the array, so its result shows what the
    // call does when nothing overlaps. The same call on a must then match it in return value and
    // lines.
    const int want = c.call(twin, arg.c_str(), copy);
    EXPECT_EQ(c.call(a, a.GetAtTxt(c.line), a), want) << c.what;
    EXPECT_EQ(Lines(a), Lines(twin)) << c.what;
  }
}

}  // namespace
