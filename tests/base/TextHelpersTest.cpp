/*
 * Runs karvel's text, number and sorting helpers against tables of cases. A table row holds the
 * arguments and the expected result, and its name goes into SCOPED_TRACE so that a failure inside
 * a loop tells which row it came from. Rows share no state, so they can be added or reordered. The
 * sorting tests pass raw arrays with an item size and a comparison callback.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "karvel/base/TextHelpers.h"

namespace {

// Expected results are 0 for a match, 1 for differing characters, 2 for a length the mode does not
// accept and 3 for a null argument. Mode 1 wants equal lengths, mode 2 lets a be a prefix of b,
// and mode 0 compares as far as the shorter text goes.
struct CompareCase {
  const char* name;
  const char* a;
  const char* b;
  int mode;
  int result;
};

// Case is folded for ASCII letters only: t matches T, but the byte E9 does not match C9.
const CompareCase kCompareCases[] = {
    {"ShorterEquality", "abc", "ABCD", 1, 2},
    {"ShorterPrefix", "abc", "ABCD", 2, 0},
    {"ShorterOther", "abc", "ABCD", 0, 0},
    {"LongerPrefix", "abcd", "ABC", 2, 2},
    {"LongerOther", "abcd", "ABC", 0, 0},
    {"Equal", "Hello", "hELLO", 1, 0},
    {"DifferEquality", "abd", "ABC", 1, 1},
    {"DifferPrefix", "abd", "ABC", 2, 1},
    {"DifferOther", "abd", "ABC", 7, 1},
    {"BothEmpty", "", "", 1, 0},
    {"EmptyAgainstText", "", "x", 1, 2},
    {"EmptyIsAPrefix", "", "x", 2, 0},
    {"NullA", nullptr, "x", 1, 3},
    {"NullB", "x", nullptr, 2, 3},
    {"HighBytesAsTheyAre", "\xe9t\xe9", "\xc9T\xc9", 1, 1},
    {"HighBytesEqual", "\xe9t\xff", "\xe9T\xff", 1, 0},
};

TEST(TextHelpers, CompareText) {
  for (const CompareCase& c : kCompareCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(karvel::CompareText(c.a, c.b, c.mode), c.result);
  }
}

struct FindCase {
  const char* name;
  const char* text;
  const char* part;
  int index;
};

// In the last row the E9 at index 1 is followed by another E9, not by a z, so the search has to
// start again at index 2 to find the match.
const FindCase kFindCases[] = {
    {"Found", "Hello World", "WORLD", 6}, {"FirstOccurrence", "abAB", "ab", 0},
    {"EmptyPart", "abc", "", 0},          {"Longer", "abc", "abcd", -1},
    {"Absent", "abc", "x", -1},           {"NullPart", "abc", nullptr, -1},
    {"NullText", nullptr, "a", -1},       {"HighBytes", "a\xe9\xe9Zb", "\xe9z", 2},
};

TEST(TextHelpers, FindNoCaseAndSearchNoCaseAgree) {
  for (const FindCase& c : kFindCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(karvel::FindNoCase(c.text, c.part), c.index);
    EXPECT_EQ(karvel::SearchNoCase(c.text, c.part), c.index);
  }
}

TEST(TextHelpers, IndexOfChar) {
  EXPECT_EQ(karvel::IndexOfChar('c', "abc"), 2);
  EXPECT_EQ(karvel::IndexOfChar('z', "abc"), -1);
  // The terminator does not count as a character of the text, unlike with strchr.
  EXPECT_EQ(karvel::IndexOfChar('\0', "abc"), -1);
  EXPECT_EQ(karvel::IndexOfChar('a', nullptr), -1);
  EXPECT_EQ(karvel::IndexOfChar('\xe9', "a\xe9"), 1);
}

// The last two both call StripZeros: ZerosAll passes 1 and drops a fraction's trailing zeros,
// ZerosPoint passes 0 and drops a fraction only when it is all zeros.
enum class Edit { Blanks, Quotes, ZerosAll, ZerosPoint };

struct EditCase {
  const char* name;
  Edit edit;
  const char* in;
  char ch;
  const char* out;
};

const EditCase kEditCases[] = {
    {"TrimBoth", Edit::Blanks, " \t ab c\t ", 0, "ab c"},
    {"TrimKeepsQuotes", Edit::Blanks, " 'x' ", 0, "'x'"},
    {"TrimAll", Edit::Blanks, " \t ", 0, ""},
    {"TrimNothing", Edit::Blanks, "x", 0, "x"},
    {"QuotesAndBlanks", Edit::Quotes, " \"'x y'\"\t", 0, "x y"},
    {"QuotesAndOwnChar", Edit::Quotes, "#\"x\"#", '#', "x"},
    {"QuotesOwnCharOnlyAtEnds", Edit::Quotes, "<a<b>", '<', "a<b>"},
    {"QuotesAll", Edit::Quotes, "\"\"", 0, ""},
    {"AllStripsZerosThenPoint", Edit::ZerosAll, "3.000", 0, "3"},
    {"AllStripsZeros", Edit::ZerosAll, "2.500", 0, "2.5"},
    {"AllLeavesWholeNumbers", Edit::ZerosAll, "100", 0, "100"},
    {"AllLeavesExponents", Edit::ZerosAll, "1.0e10", 0, "1.0e10"},
    {"AllOnZero", Edit::ZerosAll, "0.000", 0, "0"},
    {"PointRunGoes", Edit::ZerosPoint, "1.000", 0, "1"},
    {"PointFractionStays", Edit::ZerosPoint, "1.50", 0, "1.50"},
    {"PointWholeNumberStays", Edit::ZerosPoint, "100", 0, "100"},
    {"PointAlone", Edit::ZerosPoint, "7.", 0, "7"},
};

TEST(TextHelpers, InPlaceEdits) {
  for (const EditCase& c : kEditCases) {
    SCOPED_TRACE(c.name);
    std::string text = c.in;
    int len = 0;
    switch (c.edit) {
      case Edit::Blanks: len = karvel::TrimBlanks(text.data()); break;
      case Edit::Quotes: len = karvel::TrimQuotes(text.data(), c.ch); break;
      case Edit::ZerosAll: len = karvel::StripZeros(text.data(), 1); break;
      case Edit::ZerosPoint: len = karvel::StripZeros(text.data(), 0); break;
    }
    // The string object keeps its old size after the edit, so the text is read up to the new
    // terminator and the returned length is checked separately.
    EXPECT_STREQ(text.c_str(), c.out);
    EXPECT_EQ(len, static_cast<int>(std::string(c.out).size()));
  }
  EXPECT_EQ(karvel::TrimBlanks(nullptr), 0);
  EXPECT_EQ(karvel::TrimQuotes(nullptr, 'x'), 0);
  EXPECT_EQ(karvel::StripZeros(nullptr, 1), 0);
}

struct HexCase {
  const char* name;
  std::string text;
  int plain;
  int trimmed;
};

// A blank counts as a zero digit, so "1F " is 0x1F0 = 496 unless trimmed first. Nine digits keep
// the low 32 bits, which drops the leading 1. The last text has its 1 at position 101, past the 99
// characters HexToIntTrim takes.
const HexCase kHexCases[] = {
    {"Digits", "1F", 31, 31},
    {"TrailingBlankCountsAsZero", "1F ", 496, 31},
    {"LowerCase", "ff", 255, 255},
    {"LeadingBlank", " 1F", 31, 31},
    {"StopsAtOtherCharacters", "1G2", 1, 1},
    {"Empty", "", 0, 0},
    {"AllBits", "FFFFFFFF", -1, -1},
    {"WrapsPastEightDigits", "123456789", 0x23456789, 0x23456789},
    {"TrimTakes99Characters", std::string(100, '0') + "1", 1, 0},
};

TEST(TextHelpers, HexToIntAndHexToIntTrim) {
  for (const HexCase& c : kHexCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(karvel::HexToInt(c.text.c_str()), c.plain);
    EXPECT_EQ(karvel::HexToIntTrim(c.text.c_str()), c.trimmed);
  }
  EXPECT_EQ(karvel::HexToInt(nullptr), 0);
  EXPECT_EQ(karvel::HexToIntTrim(nullptr), 0);
}

struct RoundCase {
  const char* name;
  float x;
  int scale;
  std::int64_t result;
};

const RoundCase kRoundCases[] = {
    {"FractionUp", 1.49f, 1, 2},
    {"FractionDown", 1.48f, 1, 1},
    {"NegativeAwayFromZero", -1.49f, 1, -2},
    {"NegativeTowardZero", -1.48f, 1, -1},
    {"Scaled", 2.345f, 100, 235},
    {"Zero", 0.0f, 10, 0},
    {"Large", 3.0e9f, 10, 30000000000LL},
    {"ScaleZero", 5.0f, 0, 0},
    {"NotANumber", std::numeric_limits<float>::quiet_NaN(), 10, 0},
    {"Infinite", std::numeric_limits<float>::infinity(), 10, 0},
    {"HeldAtTheLimit", 1e30f, 1000, 9200000000000000000LL},
};

TEST(TextHelpers, RoundScaled) {
  for (const RoundCase& c : kRoundCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(karvel::RoundScaled(c.x, c.scale), c.result);
  }
}

struct CountCase {
  const char* name;
  int value, divisor, span, allowZero;
  int result;
};

// A value of 0 or more comes back as it is, even 0 with allowZero off. A negative one has its
// magnitude divided, 7 / 2 = 3, or, with divisor 0, set against the span; those rows fit 3 *
// |value| / span, as in 3 * 5 / 6 = 2.5, rounded to 3. Results below 1 become 1, or 0 with
// allowZero. The magnitude of INT_MIN does not fit an int, hence INT_MAX.
const CountCase kCountCases[] = {
    {"GivenDirectly", 5, 0, 0, 0, 5},
    {"ZeroGivenDirectly", 0, 3, 9, 0, 0},
    {"ShareOfSpan", -6, 0, 9, 0, 2},
    {"ShareRoundsHalfUp", -5, 0, 6, 0, 3},
    {"ShareBelowOneRaised", -1, 0, 300, 0, 1},
    {"ShareBelowOneAllowed", -1, 0, 300, 1, 0},
    {"Divided", -7, 2, 0, 0, 3},
    {"DividedToZeroRaised", -1, 2, 0, 0, 1},
    {"DividedToZeroAllowed", -1, 2, 0, 1, 0},
    {"NegativeDivisorAllowZero", -3, -1, 0, 1, 0},
    {"NegativeDivisor", -3, -1, 0, 0, 1},
    {"SpanZero", -6, 0, 0, 1, 0},
    {"SpanZeroRaised", -6, 0, 0, 0, 1},
    {"NegativeSpan", -6, 0, -9, 1, 0},
    {"LowestValue", INT_MIN, 1, 0, 0, INT_MAX},
};

TEST(TextHelpers, ResolveCount) {
  for (const CountCase& c : kCountCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(karvel::ResolveCount(c.value, c.divisor, c.span, c.allowZero), c.result);
  }
}

int CompareFirstFloat(float* a, float* b) { return (*a > *b) - (*a < *b); }

// key has to stay first: CompareFirstFloat reads the float at the start of an item, which lets it
// serve plain floats and records alike.
struct Record {
  float key;
  int id;
  char tag[8];
};

TEST(TextHelpers, SortItems) {
  std::vector<float> values{3, -1, 2.5f, 0, 2.5f, 10};
  karvel::SortItems(values.data(), static_cast<int>(values.size()), sizeof(float), CompareFirstFloat);
  EXPECT_EQ(values, (std::vector<float>{-1, 0, 2.5f, 2.5f, 3, 10}));

  // Records larger than a float move whole.
  std::vector<Record> records{{2, 1, "two"}, {1, 2, "one"}, {3, 3, "three"}, {0, 4, "zero"}};
  karvel::SortItems(records.data(), static_cast<int>(records.size()), sizeof(Record), CompareFirstFloat);
  std::vector<int> ids;
  for (const Record& r : records) ids.push_back(r.id);
  EXPECT_EQ(ids, (std::vector<int>{4, 2, 1, 3}));
  EXPECT_STREQ(records[3].tag, "three");

  // Nothing to do, nothing touched.
  std::vector<float> one{5};
  karvel::SortItems(one.data(), 1, sizeof(float), CompareFirstFloat);
  karvel::SortItems(values.data(), -3, sizeof(float), CompareFirstFloat);
  karvel::SortItems(values.data(), 6, sizeof(float), nullptr);
  EXPECT_EQ(one[0], 5);
  EXPECT_EQ(values.front(), -1);
}

// A comparison that is not an order must not make the sort leave its range.
TEST(TextHelpers, SortItemsWithAnInconsistentComparison) {
  std::vector<float> values(200);
  // 37 and 200 share no factor, so the values are 0 to 199, each once, in mixed order.
  for (int i = 0; i < 200; ++i) values[i] = static_cast<float>((i * 37) % 200);
  karvel::SortItems(values.data(), 200, sizeof(float), [](float*, float*) { return -1; });
  // The order left behind is not specified, so a sorted copy is compared; a lost or doubled
  // element would show up there.
  std::vector<float> sorted = values;
  std::sort(sorted.begin(), sorted.end());
  for (int i = 0; i < 200; ++i) EXPECT_EQ(sorted[i], static_cast<float>(i));  // still a permutation
}

}  // namespace
