/*
 * Checks copying of field ranges, counting of fields and reading of numbers in separated text. The
 * first tests walk tables of literal expectations, with the row's name in the trace so that a
 * failure names its case. The later ones build their texts: one with 20,000 fields, then thousands
 * of small mixes where the functions are checked against each other.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "karvel/base/Fields.h"

namespace {

struct FldCase {
  const char* name;
  const char* text;
  char sep;
  // Counts from 1, or from the end when negative: in "a,b,c" -1 is "c". 0 is taken as 1. In a text
  // with fewer fields, 99 means the last one and -99 the first.
  int first;
  // 0 takes the first field alone. A number past the end is cut to the last field, so 2 to 50 of
  // "a,b,c" gives "b,c".
  int last;
  // Room in the out buffer, counting the zero byte. A cut that ends on a separator loses that too:
  // "a,b,c" at size 3 has room for "a," and yields "a".
  int size;
  // Characters copied, without the zero byte, or -1 for a reversed range. Order is judged after
  // negative numbers are resolved: -1 to 2 of three fields is 3 to 2, hence -1.
  int result;
  // Null marks rows where nothing may be written at all.
  const char* out;
};

const FldCase kFldCases[] = {
    {"OneField", "a,b,c", ',', 2, 0, 100, 1, "b"},
    {"Range", "a,b,c", ',', 2, 3, 100, 3, "b,c"},
    {"LastFromTheEnd", "a,b,c", ',', -1, 0, 100, 1, "c"},
    {"FirstByMinus99", "a,b,c", ',', -99, -2, 100, 3, "a,b"},
    {"NinetyNineIsTheLast", "a,b,c", ',', 99, 0, 100, 1, "c"},
    {"LastCutToTheFields", "a,b,c", ',', 2, 50, 100, 3, "b,c"},
    {"NegativeFirstPositiveLast", "a,b,c", ',', -2, 3, 100, 3, "b,c"},
    {"BeyondTheFields", "a,b,c", ',', 4, 0, 100, 0, ""},
    {"BeyondFromTheEnd", "a,b,c", ',', -4, 0, 100, 0, ""},
    {"Reversed", "a,b,c", ',', 3, 2, 100, -1, ""},
    {"ReversedOnceResolved", "a,b,c", ',', -1, 2, 100, -1, ""},
    {"EmptyField", "a,,c", ',', 2, 0, 100, 0, ""},
    {"TrailingSeparatorDropped", "a,b,", ',', 2, 0, 100, 1, "b"},
    {"TrailingBlanksKept", "a,b,  ", ',', 2, 99, 100, 1, "b"},
    {"BlankRunKeepsOneBlank", "a  b", ' ', 1, 0, 100, 2, "a "},
    {"BlankRunSecondField", "a  b", ' ', 2, 0, 100, 1, "b"},
    {"LeadingBlanksSkipped", "   x y", ' ', 1, 0, 100, 1, "x"},
    {"FieldZeroIsTheFirst", "a,b,c", ',', 0, 0, 100, 1, "a"},
    {"FieldZeroToTheLast", "a,b,c", ',', 0, -1, 100, 5, "a,b,c"},
    {"CutToSize", "abc,def", ',', 1, 2, 5, 3, "abc"},
    {"CutEndingInSeparator", "a,b,c", ',', 1, 3, 3, 1, "a"},
    {"SizeOneGivesEmpty", "a,b,c", ',', 1, 0, 1, 0, ""},
    {"SizeZeroWritesNothing", "a,b,c", ',', 1, 0, 0, 0, nullptr},
    {"NegativeSizeWritesNothing", "a,b,c", ',', 1, 0, -5, 0, nullptr},
    {"ReversedWithSizeZero", "a,b,c", ',', 3, 2, 0, -1, nullptr},
    {"EmptyText", "", ',', 1, 0, 100, 0, ""},
    {"BlanksOnly", "   ", ' ', 1, 0, 100, 0, ""},
    {"NullText", nullptr, ',', 1, 0, 100, 0, ""},
};

TEST(Fields, StrfldCopiesFieldRanges) {
  for (const FldCase& c : kFldCases) {
    SCOPED_TRACE(c.name);
    char out[64];
    // The filler shows which bytes were written: at size 5, out[5] onwards must still be 'Z', and
    // at size 0 or less the whole buffer must be.
    std::memset(out, 'Z', sizeof out);
    EXPECT_EQ(karvel::strfld(c.text, c.sep, c.first, c.last, out, c.size), c.result);
    if (c.out) {
      EXPECT_STREQ(out, c.out);
    }
    // Nothing at or beyond `size` is touched.
    for (int i = c.size > 0 ? c.size : 0; i < static_cast<int>(sizeof out); ++i) ASSERT_EQ(out[i], 'Z') << i;
  }
}

TEST(Fields, StrfldIgnoresNullOut) {
  EXPECT_EQ(karvel::strfld("a,b", ',', 1, 0, nullptr, 10), 0);
  // The range is judged even without a buffer, so a reversed one still gives -1.
  EXPECT_EQ(karvel::strfld("a,b", ',', 2, 1, nullptr, 10), -1);
}

struct CountCase {
  const char* name;
  const char* text;
  char sep;
  // A separator at the start has an empty field before it, but one at the end opens no further
  // field: ",a" and "a,b," both count 2. With a blank as separator, a run of blanks counts once.
  int count;
};

const CountCase kCountCases[] = {
    {"Three", "a,b,c", ',', 3},
    {"TrailingSeparator", "a,b,", ',', 2},
    {"LeadingSeparator", ",a", ',', 2},
    {"One", "a", ',', 1},
    {"TrailingBlanks", "a,b,  ", ',', 2},
    {"Empty", "", ',', 0},
    {"BlanksOnly", "   ", ',', 0},
    {"BlankRunsOnce", "a  b", ' ', 2},
    {"BlanksAround", "  a b  ", ' ', 2},
    {"OnlySeparator", ",", ',', 1},
    {"Null", nullptr, ',', 0},
};

TEST(Fields, FieldCountCountsFields) {
  for (const CountCase& c : kCountCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(karvel::FieldCount(c.text, c.sep), c.count);
  }
}

struct ValueCase {
  const char* name;
  const char* text;
  char sep;
  int n;
  // Reads decimal digits up to the first character that does not fit, so "2.5" gives 2 and "0x10"
  // gives 0. No digits give 0, and values too large are held at the int limits.
  int asInt;
  // Accepts hexadecimal, exponents and infinity, but never reads past the field: field 2 of
  // "12.34.56" split at '.' is 34, not 34.56.
  double asDouble;
};

const ValueCase kValueCases[] = {
    {"First", "1,2.5,,x", ',', 1, 1, 1.0},
    {"Fraction", "1,2.5,,x", ',', 2, 2, 2.5},
    {"EmptyField", "1,2.5,,x", ',', 3, 0, 0.0},
    {"NotANumber", "1,2.5,,x", ',', 4, 0, 0.0},
    {"Missing", "1,2.5,,x", ',', 5, 0, 0.0},
    {"FromTheEnd", "7;-3.25", ';', -1, -3, -3.25},
    {"LeadingBlanks", "a,  42", ',', 2, 42, 42.0},
    {"BoundedByTheField", "12.34.56", '.', 2, 34, 34.0},
    {"IntHeldAtTheLimit", "99999999999,-99999999999", ',', 1, INT_MAX, 99999999999.0},
    {"IntHeldAtTheLowLimit", "99999999999,-99999999999", ',', 2, INT_MIN, -99999999999.0},
    {"Hexadecimal", "x;0x10", ';', 2, 0, 16.0},
    {"PlusSign", "+2.5", ';', 1, 2, 2.5},
    {"Exponent", "\t1e3", ';', 1, 1, 1000.0},
    {"OutOfRange", "1e999", ';', 1, 1, HUGE_VAL},
    {"BareFraction", "-.5", ';', 1, 0, -0.5},
    {"TrailingText", "1.5abc", ';', 1, 1, 1.5},
    {"Infinity", "-inf", ';', 1, 0, -HUGE_VAL},
    {"Null", nullptr, ',', 1, 0, 0.0},
};

TEST(Fields, FieldIntAndFieldDoubleReadOneField) {
  for (const ValueCase& c : kValueCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(karvel::FieldInt(c.text, c.sep, c.n), c.asInt);
    EXPECT_DOUBLE_EQ(karvel::FieldDouble(c.text, c.sep, c.n), c.asDouble);
  }
}

// More than 9,998 separators: every field stays reachable and nothing overruns.
TEST(Fields, ManySeparators) {
  std::string text;
  // Field k holds the number k - 1, so the text returned tells which field was found: 15000 gives
  // "14999".
  for (int i = 0; i < 20000; ++i) text += std::to_string(i) + ",";
  text.pop_back();
  EXPECT_EQ(karvel::FieldCount(text.c_str(), ','), 20000);
  char out[16];
  EXPECT_EQ(karvel::strfld(text.c_str(), ',', 15000, 0, out, sizeof out), 5);
  EXPECT_STREQ(out, "14999");
  EXPECT_EQ(karvel::strfld(text.c_str(), ',', -1, 0, out, sizeof out), 5);
  EXPECT_STREQ(out, "19999");
  EXPECT_EQ(karvel::strfld(text.c_str(), ',', 99, 0, out, sizeof out), 2);  // 99 is field 99 here
  EXPECT_STREQ(out, "98");
  EXPECT_EQ(karvel::FieldInt(text.c_str(), ',', 12345), 12344);
  EXPECT_EQ(karvel::strfld(text.c_str(), ',', 1, 0, out, sizeof out), 1);
  // The 15 characters are "0,1,2,3,4,5,6,7". They end in a digit, so no separator is trimmed from
  // the count.
  EXPECT_EQ(karvel::strfld(text.c_str(), ',', 1, 20000, out, sizeof out), 15);  // cut at size - 1
}

// A field by its number from the start and by its number from the end are
// the same field, on texts of letters, separators and blanks in every mix.
TEST(Fields, CountingFromEitherEndAgrees) {
  // Blank and comma appear twice to make runs and empty fields frequent.
  const char alphabet[] = {'a', 'b', ',', ' ', ' ', ','};
  std::uint32_t seed = 12345;
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    // Lengths of 0 to 11 keep every result whole in the 32-byte buffers.
    const int length = round % 12;
    for (int i = 0; i < length; ++i) {
      seed = seed * 1664525u + 1013904223u;
      // The high bits are used because the low bits of this kind of generator repeat in short
      // cycles.
      text += alphabet[(seed >> 16) % sizeof alphabet];
    }
    for (const char sep : {',', ' '}) {
      SCOPED_TRACE("'" + text + "' sep '" + sep + "'");
      const int n = karvel::FieldCount(text.c_str(), sep);
      char a[32], b[32];
      for (int k = 1; k <= n; ++k) {
        const int ra = karvel::strfld(text.c_str(), sep, k, 0, a, sizeof a);
        // Turns a number from the start into one from the end: with n = 3, k = 1 becomes -3 and k
        // = 3 becomes -1.
        const int rb = karvel::strfld(text.c_str(), sep, k - n - 1, 0, b, sizeof b);
        ASSERT_EQ(ra, rb) << k;
        ASSERT_STREQ(a, b) << k;
      }
      // The field after the last counted one must be empty, which ties FieldCount to what strfld
      // can reach.
      ASSERT_EQ(karvel::strfld(text.c_str(), sep, n + 1, 0, a, sizeof a), 0);
      ASSERT_STREQ(a, "");
    }
  }
}

}  // namespace
