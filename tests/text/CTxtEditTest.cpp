/*
 * Pins down what the editing calls of CTxt return, the text they leave and the storage behind it.
 * A table pairs a starting text with one call wrapped in a lambda; a single parameterized test
 * builds the text, runs the lambda and compares result, characters, terminator and capacity. Each
 * case gets its own CTxt, so none depends on another. Separate tests cover what one call can't
 * show: a buffer kept over several edits, the size that growth allocates, a long text with many
 * near matches, and lookup in a CStringArray.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "karvel/compat/CStringArray.h"
#include "karvel/text/CTxt.h"

using karvel::CTxt;

namespace {

// One editing call on a text: the text before, the call, its result and the
// text after (nullptr: the text must be unset afterwards).
struct EditCase {
  // Becomes the last part of the test's name, so it must be unique in the table and hold letters,
  // digits or underscores only.
  const char* name;
  const char* before;  // nullptr: an unset text
  std::function<int(CTxt&)> call;
  // The meaning depends on the call. Finds give a zero-based index, many edits the new length, and
  // the character form of Replace the number of hits. Negative values tell refusals apart:
  // FindChar gives -1 for an empty or unset text, but -2 for a character that isn't there.
  int result;
  // An empty string differs from nullptr here: it demands a buffer that exists and holds just the
  // terminator. Trim on "xxxx" must leave "", while GetField on ";x" must leave the text unset.
  const char* after;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// EditCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

class CTxtEdit : public testing::TestWithParam<EditCase> {};

TEST_P(CTxtEdit, ResultAndText) {
  const EditCase& c = GetParam();
  CTxt t(c.before);
  EXPECT_EQ(c.call(t), c.result);
  if (!c.after) {
    EXPECT_EQ(t.GetData(), nullptr);
    EXPECT_EQ(t.GetLength(), 0);
    return;
  }
  // ASSERT rather than EXPECT, because the next lines read through the pointer.
  ASSERT_NE(t.GetData(), nullptr);
  // Built from pointer and length, not up to the terminator, so that a stale length shows.
  // Replacing '.' by a zero byte in "ab.c" must leave length 2; a length still at 4 would give
  // four characters here and fail.
  EXPECT_EQ(std::string(t.GetData(), static_cast<std::size_t>(t.GetLength())), c.after);
  EXPECT_EQ(t.GetData()[t.GetLength()], '\0');
  // Capacity covers the text plus two bytes, so a text of 6 needs at least 8. It's a lower bound,
  // since edits that shrink the text keep the larger buffer.
  EXPECT_GE(t.m_nAlloc, t.GetLength() + 2);
}

// Positions count differently by call: RemoveRange takes a zero-based start and a count, so (2, 2)
// on "abcdefgh" drops "cd", while ExtractRange takes two one-based ends, both included, so (2, 4)
// on "abcdef" keeps "bcd". Template numbers are one-based and take in the whole run of digits:
// "@10@1" is field 10, then field 1. The number 4294967297 is 2^32 + 1; wrapped to 32 bits it
// would pick field 1 and fill in "a" instead of giving -4.
const EditCase kEditCases[] = {
    // Finding
    {"FindCharFound", "abcb", [](CTxt& t) { return t.FindChar('b'); }, 1, "abcb"},
    {"FindCharMissing", "abc", [](CTxt& t) { return t.FindChar('x'); }, -2, "abc"},
    {"FindCharEmpty", "", [](CTxt& t) { return t.FindChar('x'); }, -1, ""},
    {"FindCharUnset", nullptr, [](CTxt& t) { return t.FindChar('x'); }, -1, nullptr},
    {"FindCharList", "abc;d,e", [](CTxt& t) { return t.FindCharList(",;"); }, 3, "abc;d,e"},
    {"FindCharListNone", "abc", [](CTxt& t) { return t.FindCharList(",;"); }, -2, "abc"},
    {"FindCharListNullSet", "abc", [](CTxt& t) { return t.FindCharList(nullptr); }, -2, "abc"},
    {"FindTextIgnoresCase", "abcd", [](CTxt& t) { return t.FindTextA("BC"); }, 1, "abcd"},
    {"FindTextMissing", "abcd", [](CTxt& t) { return t.FindTextA("x"); }, -1, "abcd"},
    {"FindTextEmptyNeedle", "", [](CTxt& t) { return t.FindTextA(""); }, 0, ""},
    {"FindTextUnset", nullptr, [](CTxt& t) { return t.FindTextA(""); }, -1, nullptr},
    {"FindTextNull", "abc", [](CTxt& t) { return t.FindTextA(nullptr); }, -1, "abc"},
    {"FindTextNeedleLonger", "ab", [](CTxt& t) { return t.FindTextA("abc"); }, -1, "ab"},
    {"FindTextAtEnd", "xxAB", [](CTxt& t) { return t.FindTextA("ab"); }, 2, "xxAB"},
    // Inserting
    {"InsertMiddle", "abcd", [](CTxt& t) { return t.InsertAt(2, "XY"); }, 6, "abXYcd"},
    {"InsertBeyondEnd", "abcd", [](CTxt& t) { return t.InsertAt(10, "XY"); }, 6, "abcdXY"},
    {"InsertBeforeStart", "abcd", [](CTxt& t) { return t.InsertAt(-3, "XY"); }, 6, "XYabcd"},
    {"InsertIntoUnset", nullptr, [](CTxt& t) { return t.InsertAt(3, "XY"); }, 2, "XY"},
    {"InsertNull", "ab", [](CTxt& t) { return t.InsertAt(1, static_cast<const char*>(nullptr)); }, 2, "ab"},
    {"InsertChar", "ab", [](CTxt& t) { return t.InsertAt(1, '-'); }, 3, "a-b"},
    {"InsertZeroChar", "ab", [](CTxt& t) { return t.InsertAt(1, '\0'); }, 2, "ab"},
    {"InsertOwnText", "ab", [](CTxt& t) { return t.InsertAt(1, t.GetData()); }, 4, "aabb"},
    // Replacing
    {"ReplaceChar", "a.b.c", [](CTxt& t) { return t.Replace('.', '/'); }, 2, "a/b/c"},
    {"ReplaceCharEmpty", "", [](CTxt& t) { return t.Replace('.', '/'); }, 0, ""},
    {"ReplaceCharByZeroCuts", "ab.c", [](CTxt& t) { return t.Replace('.', '\0'); }, 1, "ab"},
    {"ReplaceText", "AbcabABd", [](CTxt& t) { return t.ReplaceInText("ab", "x"); }, 5, "xcxxd"},
    {"ReplaceNoOverlap", "aaa", [](CTxt& t) { return t.ReplaceInText("aa", "b"); }, 2, "ba"},
    {"ReplaceNotRescanned", "ab", [](CTxt& t) { return t.ReplaceInText("a", "aa"); }, 3, "aab"},
    {"ReplaceGrows", "a-b-c", [](CTxt& t) { return t.ReplaceInText("-", "<->"); }, 9, "a<->b<->c"},
    {"ReplaceNullRemoves", "a-b", [](CTxt& t) { return t.ReplaceInText("-", nullptr); }, 2, "ab"},
    {"ReplaceEmptyFindEnds", "abc", [](CTxt& t) { return t.ReplaceInText("", "x"); }, 3, "abc"},
    {"ReplaceNullFind", "abc", [](CTxt& t) { return t.ReplaceInText(nullptr, "x"); }, 3, "abc"},
    {"ReplaceEmptyText", "", [](CTxt& t) { return t.ReplaceInText("a", "x"); }, -1, ""},
    {"ReplaceLetterCaseSecond", "aBaB", [](CTxt& t) { return t.ReplaceInText("Ab", "."); }, 2, ".."},
    // Removing and extracting
    {"RemoveTextNone", "abcdef", [](CTxt& t) { return t.RemoveFromText("xy"); }, 6, "abcdef"},
    {"RemoveTextIgnoresCase", "abcxYdefxy", [](CTxt& t) { return t.RemoveFromText("XY"); }, 6, "abcdef"},
    {"RemoveTextLonger", "abc", [](CTxt& t) { return t.RemoveFromText("abcd"); }, 3, "abc"},
    {"RemoveTextEmpty", "", [](CTxt& t) { return t.RemoveFromText("a"); }, -1, ""},
    {"RemoveChar", "a-b-c", [](CTxt& t) { return t.RemoveChar('-'); }, 3, "abc"},
    {"RemoveCharEmpty", nullptr, [](CTxt& t) { return t.RemoveChar('-'); }, -1, nullptr},
    {"RemoveCharList", "a-b;c", [](CTxt& t) { return t.RemoveCharList(";-"); }, 3, "abc"},
    {"RemoveCharListCaseCounts", "aAb", [](CTxt& t) { return t.RemoveCharList("a"); }, 2, "Ab"},
    {"ExtractChar", "a1b2c3", [](CTxt& t) { return t.ExtractChar("0123456789"); }, 3, "123"},
    {"ExtractRange", "abcdef", [](CTxt& t) { return t.ExtractRange(2, 4); }, 3, "bcd"},
    {"ExtractRangeWhole", "abc", [](CTxt& t) { return t.ExtractRange(1, 3); }, 3, "abc"},
    {"ExtractRangeEmpty", "", [](CTxt& t) { return t.ExtractRange(1, 1); }, -1, ""},
    {"ExtractRangeFromBeyond", "abc", [](CTxt& t) { return t.ExtractRange(4, 4); }, -2, "abc"},
    {"ExtractRangeToBeyond", "abc", [](CTxt& t) { return t.ExtractRange(2, 4); }, -3, "abc"},
    {"ExtractRangeReversed", "abcdef", [](CTxt& t) { return t.ExtractRange(4, 2); }, -4, "abcdef"},
    {"ExtractRangeFromBelowOne", "abc", [](CTxt& t) { return t.ExtractRange(-5, 2); }, 2, "ab"},
    {"RemoveRange", "abcdefgh", [](CTxt& t) { return t.RemoveRange(2, 2); }, 6, "abefgh"},
    {"RemoveRangeToEnd", "abcdefgh", [](CTxt& t) { return t.RemoveRange(5, 10); }, 5, "abcde"},
    {"RemoveRangeHugeCount", "abc", [](CTxt& t) { return t.RemoveRange(1, 0x7fffffff); }, 1, "a"},
    {"RemoveRangeStartNegative", "abc", [](CTxt& t) { return t.RemoveRange(-1, 1); }, -1, "abc"},
    {"RemoveRangeStartAtEnd", "abcdefgh", [](CTxt& t) { return t.RemoveRange(8, 1); }, -2, "abcdefgh"},
    {"RemoveRangeEmpty", "", [](CTxt& t) { return t.RemoveRange(0, 1); }, -2, ""},
    {"RemoveRangeCountZero", "abc", [](CTxt& t) { return t.RemoveRange(0, 0); }, -3, "abc"},
    // Trimming
    {"Trim", "xxabcxx", [](CTxt& t) { return t.Trim('x'); }, 3, "abc"},
    {"TrimAll", "xxxx", [](CTxt& t) { return t.Trim('x'); }, 0, ""},
    {"TrimEmpty", "", [](CTxt& t) { return t.Trim('x'); }, 0, ""},
    {"TrimNum", "EUR (1,2.5e+3)", [](CTxt& t) { return t.TrimNum(0); }, 7, "E12.5+3"},
    {"TrimNumBrackets", "EUR (1,2.5e+3)", [](CTxt& t) { return t.TrimNum(1); }, 9, "E(12.5+3)"},
    {"TrimNumUnset", nullptr, [](CTxt& t) { return t.TrimNum(0); }, 0, nullptr},
    // Letter case
    {"MakeUpper", "aB1\xe9z",
     [](CTxt& t) {
       // The byte \xe9 must come out unchanged while the ASCII letters around it turn upper case;
       // a conversion that followed a single-byte locale could alter it.
       t.MakeUpper();
       return 0;
     },
     0, "AB1\xe9Z"},
    {"MakeLower", "aB1\xc9Z",
     [](CTxt& t) {
       t.MakeLower();
       return 0;
     },
     0, "ab1\xc9z"},
    {"MakeUpperUnset", nullptr,
     [](CTxt& t) {
       // Must not create a buffer: the text has to stay unset, not become empty.
       t.MakeUpper();
       return 0;
     },
     0, nullptr},
    // Fields
    {"GetField", "", [](CTxt& t) { return t.GetField("abc  ;def", ';', 0); }, 5, "abc  "},
    {"GetFieldTrimmed", "", [](CTxt& t) { return t.GetField("abc  ;def", ';', 1); }, 3, "abc"},
    {"GetFieldTrimFlagTwoKeeps", "", [](CTxt& t) { return t.GetField("ab ;", ';', 2); }, 3, "ab "},
    {"GetFieldEmptyIsUnset", "old", [](CTxt& t) { return t.GetField(";x", ';', 0); }, 0, nullptr},
    {"GetFieldNoDelim", "", [](CTxt& t) { return t.GetField("abc", ';', 0); }, 3, "abc"},
    {"GetFieldZeroDelim", "", [](CTxt& t) { return t.GetField("a;b", '\0', 0); }, 3, "a;b"},
    {"GetFieldOwnText", "ab;cd", [](CTxt& t) { return t.GetField(t.GetData(), ';', 0); }, 2, "ab"},
    {"GetFieldNull", "old", [](CTxt& t) { return t.GetField(nullptr, ';', 0); }, 0, nullptr},
    // Templates
    {"Fill", "N=@2, V=@1", [](CTxt& t) { return t.FillPlaceHolder("a;b", 0, ';'); }, 0, "N=b, V=a"},
    {"FillMultiDigit", "@10@1", [](CTxt& t) { return t.FillPlaceHolder("1;2;3;4;5;6;7;8;9;ten", 0, ';'); }, 0, "ten1"},
    {"FillMissingRefused", "x@3", [](CTxt& t) { return t.FillPlaceHolder("a;b", 0, ';'); }, -4, "x@3"},
    {"FillMissingAllowed", "x@3", [](CTxt& t) { return t.FillPlaceHolder("a;b", 1, ';'); }, 0, "x"},
    {"FillZeroRefused", "x@0", [](CTxt& t) { return t.FillPlaceHolder("a", 0, ';'); }, -4, "x@0"},
    {"FillEmptyFieldRefused", "@2", [](CTxt& t) { return t.FillPlaceHolder("a;;c", 0, ';'); }, -4, "@2"},
    {"FillEmptyFieldAllowed", "<@2>", [](CTxt& t) { return t.FillPlaceHolder("a;;c", 1, ';'); }, 0, "<>"},
    {"FillNoDigit", "a@b", [](CTxt& t) { return t.FillPlaceHolder("x", 0, ';'); }, -3, "a@b"},
    {"FillTrailingAt", "a@", [](CTxt& t) { return t.FillPlaceHolder("x", 0, ';'); }, -3, "a@"},
    {"FillNoFields", "@1", [](CTxt& t) { return t.FillPlaceHolder("", 0, ';'); }, -1, "@1"},
    {"FillNullFields", "@1", [](CTxt& t) { return t.FillPlaceHolder(nullptr, 0, ';'); }, -1, "@1"},
    {"FillEmptyTemplate", "", [](CTxt& t) { return t.FillPlaceHolder("a", 0, ';'); }, -2, ""},
    {"FillOverflowingNumber", "x@99999999999999999999", [](CTxt& t) { return t.FillPlaceHolder("a", 1, ';'); }, 0, "x"},
    {"FillOverflowingRefused", "x@4294967297", [](CTxt& t) { return t.FillPlaceHolder("a", 0, ';'); }, -4,
     "x@4294967297"},
};

INSTANTIATE_TEST_SUITE_P(Cases, CTxtEdit, testing::ValuesIn(kEditCases),
                         [](const testing::TestParamInfo<EditCase>& info) { return std::string(info.param.name); });

// Edits that shorten the text work in the same buffer. It goes from "abcdefgh" to "defgh", then
// "defg", then "fg", the last step matching "DE" without regard to case.
TEST(CTxtEditStorage, ShrinkingEditsKeepTheBuffer) {
  CTxt t("abcdefgh");
  char* before = t.GetData();
  t.RemoveRange(0, 3);
  t.Trim('h');
  t.ReplaceInText("DE", "");
  EXPECT_EQ(t.GetData(), before);
  EXPECT_STREQ(t, "fg");
  // Still the 8 + 2 bytes of the first text, though only two characters are left.
  EXPECT_EQ(t.m_nAlloc, 10);
}

// Growth takes just length + 2, with no reserve: "axyzb" has 5 characters and gives 7, "a0123yzb"
// has 8 and gives 10.
TEST(CTxtEditStorage, GrowingEditsAllocateExactly) {
  CTxt t("ab");
  t.InsertAt(1, "xyz");
  EXPECT_EQ(t.m_nAlloc, 7);
  t.ReplaceInText("x", "0123");
  EXPECT_STREQ(t, "a0123yzb");
  EXPECT_EQ(t.m_nAlloc, 10);
}

TEST(CTxtEditFind, FindsEveryOccurrenceOfBothCases) {
  // Many candidates for the first character of the needle, in both cases.
  std::string text;
  // Each group of three holds one match, at its second character, and none spans two groups, since
  // a group ends in 'b'. In "aAb" the search has to give up on "aA" and still find "Ab" right
  // behind its first letter.
  for (int i = 0; i < 200; ++i) text += (i % 3 == 0) ? "aAb" : "Aab";
  CTxt t(text.c_str());
  const int len = t.ReplaceInText("AB", "#");
  std::string expect;
  // One unmatched letter plus '#' per group, so 600 characters shrink to 400.
  for (int i = 0; i < 200; ++i) expect += (i % 3 == 0) ? "a#" : "A#";
  EXPECT_EQ(len, static_cast<int>(expect.size()));
  EXPECT_STREQ(t, expect.c_str());
}

TEST(CTxtEditFind, StringArrayIgnoresCase) {
  karvel::CStringArray arr;
  EXPECT_EQ(CTxt::FindStringArray(arr, "a"), -1);
  arr.Add("alpha");
  arr.Add("Beta");
  arr.Add("beta");
  // The first of equal elements wins: "Beta" at 1 and "beta" at 2 both match.
  EXPECT_EQ(CTxt::FindStringArray(arr, "BETA"), 1);
  // Whole elements are compared, so a prefix isn't enough.
  EXPECT_EQ(CTxt::FindStringArray(arr, "bet"), -1);
  EXPECT_EQ(CTxt::FindStringArray(arr, nullptr), -1);
}

}  // namespace
