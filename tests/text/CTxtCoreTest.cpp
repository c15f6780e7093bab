/*
 * Checks the storage and formatting rules of CTxt: when its buffer is kept, grown or dropped, and
 * what remains after a failure. Many tests look at the public fields directly, because the
 * allocated size is part of what they fix. An unset text has a null buffer and differs from an
 * empty one, which owns a buffer holding just the terminator. The last test runs the members on
 * the text's own characters.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "karvel/compat/StringTable.h"
#include "karvel/platform/Memory.h"
#include "karvel/platform/Seams.h"
#include "karvel/platform/SysError.h"
#include "karvel/text/CTxt.h"

using karvel::CTxt;

namespace {

// The length must match the text as well as the buffer size. A buffer made to fit is two bytes
// larger than its text, so six characters need 8.
void ExpectStorage(const CTxt& t, const char* text, int alloc) {
  ASSERT_NE(t.m_pData, nullptr);
  EXPECT_STREQ(t.m_pData, text);
  EXPECT_EQ(t.m_nLength, static_cast<int>(std::strlen(text)));
  EXPECT_EQ(t.m_nAlloc, alloc);
}

TEST(CTxtCore, UnsetTextConvertsToEmptyBuffer) {
  const CTxt t;
  EXPECT_EQ(t.GetData(), nullptr);
  EXPECT_EQ(t.IsEmpty(), 1);
  // The conversion never yields null: it gives even a const, unset text a real buffer of two
  // bytes.
  EXPECT_STREQ(static_cast<const char*>(t), "");
  ExpectStorage(t, "", 2);
}

TEST(CTxtCore, SetTxtStorageRules) {
  CTxt t;
  t.SetTxt("");
  ExpectStorage(t, "", 2);
  t.SetTxt("abcdef");
  ExpectStorage(t, "abcdef", 8);
  t.SetTxt("xy");  // fits: the buffer is kept, never shrunk
  ExpectStorage(t, "xy", 8);
  t.SetTxt(nullptr);
  EXPECT_EQ(t.m_pData, nullptr);
  EXPECT_EQ(t.m_nAlloc, 0);
  EXPECT_EQ(t.m_nLength, 0);
}

TEST(CTxtCore, SetTxtFromOwnBufferKeepsBuffer) {
  CTxt t("abcdef");
  char* before = t.GetData();
  // Source and target overlap here, so the characters have to be moved within the buffer rather
  // than into a new one.
  t.SetTxt(t.GetData() + 2);
  EXPECT_EQ(t.GetData(), before);
  ExpectStorage(t, "cdef", 8);
}

TEST(CTxtCore, AssignmentFromUnsetAndEmptyTexts) {
  CTxt t("abc");
  const CTxt unset;
  // Assigning an unset text leaves the target as it was, whereas assigning an empty one empties it
  // but keeps a buffer.
  t = unset;
  EXPECT_STREQ(t, "abc");
  CTxt empty("");
  t = empty;
  EXPECT_EQ(t.IsEmpty(), 1);
  ASSERT_NE(t.GetData(), nullptr);
  CTxt& same = t;
  t = same;  // self-assignment changes nothing
  EXPECT_STREQ(t, "");
}

TEST(CTxtCore, CopyConstructionOwnsItsBuffer) {
  CTxt a("hello");
  CTxt b(a);
  EXPECT_NE(a.GetData(), b.GetData());
  b.SetAt(0, 'j');
  EXPECT_STREQ(a, "hello");
  EXPECT_STREQ(b, "jello");
  // The braces keep this from being read as a function declaration. A copy of an unset text stays
  // unset.
  CTxt unsetCopy{CTxt()};
  EXPECT_EQ(unsetCopy.GetData(), nullptr);
}

TEST(CTxtCore, AppendGrowsToExactFit) {
  CTxt t("0123456789");
  ASSERT_EQ(t.m_nAlloc, 12);
  // AddTxt allocates the new length plus 2, here 13 + 2 = 15. Add asks for the old length plus 3,
  // so it grows to 16 although 14 characters and the terminator would fit in 15.
  EXPECT_EQ(t.AddTxt("xyz"), 13);
  ExpectStorage(t, "0123456789xyz", 15);
  EXPECT_EQ(t.Add('!'), 14);
  ExpectStorage(t, "0123456789xyz!", 16);  // need = 13 + 3: the spare byte is not used
  t.MakeLength(4);
  t += "ab";  // a cut text appends in place
  ExpectStorage(t, "0123ab", 16);
  CTxt u;
  EXPECT_EQ(u.Add('q'), 1);
  ExpectStorage(u, "q", 3);
}

TEST(CTxtCore, AppendOwnTextDoubles) {
  CTxt t("ab");
  t.AddTxt(t);
  ExpectStorage(t, "abab", 6);
  // The argument is the last character of "abab", a "b" inside the buffer that may be replaced
  // while the text grows.
  t.AddTxt(t.GetData() + 3);
  EXPECT_STREQ(t, "ababb");
}

TEST(CTxtCore, FormatMayUseItselfAndIsBounded) {
  CTxt t("a");
  // The result is built in a separate buffer first, so an argument may point into the text being
  // replaced.
  t.Format("%s-%d", t.GetData(), 1);
  EXPECT_STREQ(t, "a-1");
  std::string big(150000, 'x');
  t.Format("%s", big.c_str());
  EXPECT_EQ(t.GetLength(), 100000);  // cut at the scratch buffer's limit
  EXPECT_EQ(t.m_nAlloc, 100002);
}

TEST(CTxtCore, FormatByStringNumber) {
  // The string table outlives the test, so the entry is taken out again at the end. Number 4712
  // has no entry, and formatting by it empties the text.
  karvel::SetModuleString(4711, "n=%d");
  CTxt t("old");
  t.Format(4711u, 7);
  EXPECT_STREQ(t, "n=7");
  t.Format(4712u, 7);
  EXPECT_EQ(t.IsEmpty(), 1);
  karvel::SetModuleString(4711, nullptr);
}

TEST(CTxtCore, FillCharSetTxtFixLenAndLengths) {
  CTxt t;
  // A count below 1 is raised to 1, so the text never becomes empty this way.
  EXPECT_EQ(t.FillChar('x', 0), 1);
  EXPECT_STREQ(t, "x");
  EXPECT_EQ(t.FillChar('x', -5), 1);
  EXPECT_EQ(t.FillChar('-', 3), 3);
  EXPECT_STREQ(t, "---");

  struct Row {
    const char* in;
    int width;
    const char* out;
  };
  // The text is cut to the width first and then loses its trailing blanks: "abc  def" at width 4
  // is "abc " and ends as "abc".
  for (const Row& r : {Row{"abc  def", 4, "abc"}, Row{"ab", 4, "ab"}, Row{"abcdef", 0, ""}, Row{"  ", 3, ""}}) {
    t.SetTxtFixLen(r.in, r.width);
    EXPECT_STREQ(t, r.out) << r.in << " / " << r.width;
  }

  t = "ab";
  // MakeFixedLength both pads with blanks and cuts, while MakeLength only cuts: 8 leaves "abcde"
  // as it is.
  t.MakeFixedLength(5);
  EXPECT_STREQ(t, "ab   ");
  t.MakeFixedLength(1);
  EXPECT_STREQ(t, "a");
  t = "abcde";
  t.MakeLength(8);
  EXPECT_STREQ(t, "abcde");
}

TEST(CTxtCore, TrimRightAndMakeEmptyKeepBuffer) {
  CTxt t("aaa");
  // The result is the number of characters removed. The emptied text keeps its buffer of 3 + 2 = 5
  // bytes.
  EXPECT_EQ(t.TrimRight('a'), 3);
  EXPECT_EQ(t.IsEmpty(), 1);
  ASSERT_NE(t.GetData(), nullptr);
  EXPECT_EQ(t.m_nAlloc, 5);
  t = "xa a";
  EXPECT_EQ(t.TrimRight('a'), 1);
  EXPECT_STREQ(t, "xa ");
  CTxt u;
  EXPECT_EQ(u.TrimRight('a'), 0);
  u.MakeEmpty();
  ExpectStorage(u, "", 2);
}

TEST(CTxtCore, FormatMessageInserts) {
  CTxt t("keep");
  t.FormatMessageA("%2 and %1!d!%n", 42, "x");
  EXPECT_STREQ(t, "x and 42\r\n");
  t = "keep";
  // An empty or broken format gives no message, which is reported with the same exception as a
  // failed allocation. The text is replaced only after formatting has succeeded.
  EXPECT_THROW(t.FormatMessageA(""), std::bad_alloc);
  EXPECT_STREQ(t, "keep");  // unchanged when the formatter gives nothing
  EXPECT_THROW(t.FormatMessageA("%1!d"), std::bad_alloc);
  EXPECT_STREQ(t, "keep");
}

TEST(CTxtCore, SysErrMsg) {
  CTxt t("old");
  karvel::platform::SetLastError(karvel::platform::AccessDeniedCode());
  EXPECT_GT(t.GetSysErrMsg(), 0);
  EXPECT_EQ(t[t.GetLength() - 1], '\n');
  // A code without a message gives length 0 and empties the text, so the earlier message does not
  // remain.
  karvel::platform::SetLastError(987654);
  EXPECT_EQ(t.GetSysErrMsg(), 0);
  EXPECT_EQ(t.IsEmpty(), 1);
}

TEST(CTxtCore, FailedAllocationLeavesTextUnchanged) {
  CTxt t("abc");
  {
    // The first allocation inside this block fails. The old buffer may be released only once the
    // new one exists, so text, length and size all stay as they were.
    karvel::platform::ScopedAllocationFailure fail(1);
    EXPECT_THROW(t.AddTxt("defgh"), std::bad_alloc);
  }
  ExpectStorage(t, "abc", 5);
  {
    karvel::platform::ScopedAllocationFailure fail(1);
    EXPECT_THROW(t.SetTxt("a much longer text"), std::bad_alloc);
  }
  ExpectStorage(t, "abc", 5);
}

TEST(CTxtCore, FreedHeapPatternIsNotFreed) {
  CTxt t("abc");
  char* real = t.GetData();
  // ReleaseBuffer must recognise this pointer value and just forget it. The real buffer is no
  // longer owned by the text, so the test frees it afterwards.
  t.m_pData = reinterpret_cast<char*>(static_cast<std::uintptr_t>(0xFEEEFEEEu));
  t.ReleaseBuffer();
  EXPECT_EQ(t.m_pData, nullptr);
  EXPECT_EQ(t.m_nAlloc, 0);
  karvel::platform::TaskFree(real);
  CTxt::Shutdown();
  // A second call in a row has to be harmless.
  CTxt::Shutdown();
}

// The text's own members handed its own characters (the whole text or a
// tail of it). Every buffer is exactly as large as its text needs, so each
// call that lengthens the text grows it and frees the old buffer: the result
// is what the call gives with a copy of its argument.
TEST(CTxtCore, OwnOperationsTakeTheirOwnCharacters) {
  using Call = std::function<int(CTxt & t, const char* arg)>;
  const struct {
    const char* what;
    const char* text;
    int offset;  // the argument: the text from this position on
    Call call;
  } cases[] = {
      {"AddTxt of itself", "abc", 0, [](CTxt& t, const char* a) { return t.AddTxt(a); }},
      {"AddTxt of its tail", "abcdef", 4, [](CTxt& t, const char* a) { return t.AddTxt(a); }},
      {"operator+=", "abc", 1, [](CTxt& t, const char* a) { return (t += a).GetLength(); }},
      {"InsertAt itself at the front", "abc", 0, [](CTxt& t, const char* a) { return t.InsertAt(0, a); }},
      {"InsertAt its tail in the middle", "abcdef", 3, [](CTxt& t, const char* a) { return t.InsertAt(2, a); }},
      {"InsertAt itself at the end", "abc", 0, [](CTxt& t, const char* a) { return t.InsertAt(3, a); }},
      {"SetTxt of its tail", "abcdef", 2,
       [](CTxt& t, const char* a) {
         t.SetTxt(a);
         return t.GetLength();
       }},
      {"ReplaceInText of itself by itself", "ab", 0, [](CTxt& t, const char* a) { return t.ReplaceInText(a, a); }},
      {"ReplaceInText of a tail by itself", "abab", 2, [](CTxt& t, const char* a) { return t.ReplaceInText(a, a); }},
      {"RemoveFromText of its tail", "abab", 2, [](CTxt& t, const char* a) { return t.RemoveFromText(a); }},
      {"GetField of itself", "ab, cd", 0, [](CTxt& t, const char* a) { return t.GetField(a, ',', 1); }},
      {"FillPlaceHolder from itself", "x@1@2,y", 0,
       [](CTxt& t, const char* a) { return t.FillPlaceHolder(a, 1, ','); }},
      {"SetTxtFixLen of itself", "abc", 0,
       [](CTxt& t, const char* a) {
         t.SetTxtFixLen(a, 2);
         return t.GetLength();
       }},
      {"Format with itself", "abc", 0,
       [](CTxt& t, const char* a) {
         t.Format("%s-%s", a, a);
         return t.GetLength();
       }},
      {"ReadFromRam of itself", "abcdef", 1, [](CTxt& t, const char* a) { return t.ReadFromRam(a, 3); }},
      {"AppendFileLocation of itself", "f.c", 0,
       [](CTxt& t, const char* a) { return t.AppendFileLocation(a, 7, nullptr); }},
      {"MakeFileName from its own name", "d/name.ext", 2, [](CTxt& t, const char* a) { return t.MakeFileName(a, a); }},
      {"InsertToFn of itself", "d/name.ext", 0, [](CTxt& t, const char* a) { return t.InsertToFn(a, 1); }},
      {"AddToFn of itself", "d/name.ext", 0, [](CTxt& t, const char* a) { return t.AddToFn(a, 1); }},
      {"MakeFileExt of its tail", "name.ext", 5, [](CTxt& t, const char* a) { return t.MakeFileExt(a); }},
      {"IsSameFileTxt of itself", "d\\name.ext", 0, [](CTxt& t, const char* a) { return t.IsSameFileTxt(a, 7); }},
  };
  for (const auto& c : cases) {
    CTxt t(c.text), twin(c.text);
    // Checks that no buffer has spare room, so that a lengthening call really has to replace it.
    ASSERT_EQ(t.m_nAlloc, t.GetLength() + 2);
    const std::string arg(c.text + c.offset);
    // The twin receives a separate string and sets the expected result; the call below receives a
    // pointer into its own buffer and must return the same and leave the same text.
    const int want = c.call(twin, arg.c_str());
    EXPECT_EQ(c.call(t, t.GetData() + c.offset), want) << c.what;
    EXPECT_STREQ(t, twin) << c.what;
  }
}

}  // namespace
