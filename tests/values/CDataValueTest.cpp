// The typed value: layout, kinds and their readings, texts and ownership,
// copies, comparison.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <type_traits>

#include "karvel/compat/CString.h"
#include "karvel/datetime/CNVXDateTime.h"
#include "karvel/text/CTxt.h"
#include "karvel/values/CDataValue.h"
#include "tests/datetime/MakeDateTime.h"

namespace karvel {
namespace {

// GetData can return null for a value without text, and building a std::string from null is
// undefined, so null becomes an empty string.
std::string Text(const CDataValue& v) {
  CTxt t;
  v.GetValTxt(t);
  return t.GetData() ? std::string(t.GetData()) : std::string();
}

TEST(DataValue, TwelveBytesPackedAtAnyTwoByteBoundary) {
  // A virtual function would add a hidden pointer to the object and break the fixed size, hence
  // the check that the type is not polymorphic.
  static_assert(sizeof(CDataValue) == 12 && alignof(CDataValue) <= 2 && !std::is_polymorphic_v<CDataValue>);
  // An array of values puts every second one's value bytes off an 8-byte
  // boundary: 64-bit readings still come back whole.
  CDataValue arr[3];
  // With 12 bytes per element, arr[1] starts 12 bytes in, which is 4 past a multiple of 8. arr[2]
  // starts at 24, a multiple of 8.
  arr[1].SetDoubleVal(-1.25e300);
  arr[2].SetInt64Val(INT64_MIN + 7);
  EXPECT_EQ(arr[1].GetDoubleVal(), -1.25e300);
  std::int64_t i = 0;
  EXPECT_EQ(arr[2].GetInt64Val(&i), 1);
  EXPECT_EQ(i, INT64_MIN + 7);
  int marker = 0;
  arr[1].SetPtr(&marker);
  EXPECT_EQ(arr[1].GetValPtr(), &marker);  // every byte of the pointer kept
  EXPECT_EQ(arr[1].m_wFlags, 0x0011);
}

TEST(DataValue, NewValueIsAnUnfilledFloat) {
  CDataValue v, other;
  other.SetIntVal(4);
  EXPECT_EQ(v.IsFilled(), 0);
  EXPECT_EQ(v.IsFloat(), 1);
  EXPECT_EQ(v.GetFloatVal(), 1e9f);
  EXPECT_EQ(Text(v), "");
  // An unfilled value compares as equal even to a filled int, and to a null pointer.
  EXPECT_EQ(v.Compare(&other), 0);
  EXPECT_EQ(v.Compare(nullptr), 0);
  int out = 99;
  // A failed reading returns 0 and leaves the caller's variable as it was.
  EXPECT_EQ(v.GetIntVal(&out), 0);
  EXPECT_EQ(out, 99);
}

// One setter with the exact flags it must leave and the answer IsFloat must give. The lambdas
// capture nothing, so they convert to plain function pointers.
struct FlagCase {
  const char* name;
  void (*set)(CDataValue&);
  std::uint16_t flags;
  int isFloat;
};

// The lowest flag bit is set by the setters that store a value and clear in the two empty ones,
// yet "float empty" still counts as a float. Eight characters and nine give different flags, since
// they are stored differently.
const FlagCase kFlagCases[] = {
    {"float", [](CDataValue& v) { v.SetFloatVal(2.5f); }, 0x0001, 1},
    {"int", [](CDataValue& v) { v.SetIntVal(3); }, 0x0003, 0},
    {"int64", [](CDataValue& v) { v.SetInt64Val(3); }, 0x0401, 0},
    {"double", [](CDataValue& v) { v.SetDoubleVal(3); }, 0x0201, 0},
    {"colour", [](CDataValue& v) { v.SetColorVal(0x123456); }, 0x0801, 0},
    {"pointer", [](CDataValue& v) { v.SetPtr(nullptr); }, 0x0011, 0},
    {"float range", [](CDataValue& v) { v.SetRange(1.0f, 2.0f); }, 0x0081, 1},
    {"int range", [](CDataValue& v) { v.SetRange(1, 2); }, 0x0041, 0},
    {"empty", [](CDataValue& v) { v.SetEmpty(); }, 0x0010, 0},
    {"float empty", [](CDataValue& v) { v.SetFloatEmpty(); }, 0x0000, 1},
    {"short text", [](CDataValue& v) { v.SetText("ABCDEFGH", 0); }, 0x0005, 0},
    {"long text", [](CDataValue& v) { v.SetText("ABCDEFGHI", 0); }, 0x0009, 0},
};

TEST(DataValue, EverySetterLeavesOnlyItsOwnKindWhateverWasThere) {
  // Each setter after each other one: the flags are the setter's own, and
  // an owned long text set before is freed (the leak check of the sanitizer
  // build sees any that is not).
  for (const FlagCase& first : kFlagCases) {
    // Twelve setters make 144 pairs, including each setter after itself.
    for (const FlagCase& second : kFlagCases) {
      CDataValue v;
      first.set(v);
      // Marks the text as the value's own, so the second setter has to free it.
      v.SetBulk(0);
      second.set(v);
      EXPECT_EQ(v.m_wFlags, second.flags) << first.name << " then " << second.name;
      EXPECT_EQ(v.IsFloat(), second.isFloat) << first.name << " then " << second.name;
    }
  }
}

TEST(DataValue, ShortAndLongTexts) {
  CDataValue v;
  v.SetText("ABCDEFGH", 0);
  EXPECT_EQ(v.IsTextRam(), 0);
  EXPECT_EQ(v.m_wLen, 8);
  // Eight characters fill the value bytes and leave no room for a closing zero, so the text is
  // compared by length and not as a C string.
  EXPECT_EQ(std::memcmp(v.GetValTxtPtr(), "ABCDEFGH", 8), 0);
  EXPECT_EQ(Text(v), "ABCDEFGH");
  v.SetText("ABCDEFGHI", 0);
  EXPECT_EQ(v.IsTextRam(), 1);
  // From nine characters on, the text lives in its own memory and ends with a zero.
  EXPECT_STREQ(v.GetValTxtPtr(), "ABCDEFGHI");

  // The second argument asks for stripping: 13 characters lose their outer quotes and leave 11.
  v.SetText("\"Hello World\"", 1);
  EXPECT_EQ(Text(v), "Hello World");
  EXPECT_EQ(v.m_wLen, 11);
  // Blanks, tabs, carets and quotes come off both ends in turn, while the double blank inside
  // stays.
  v.SetText(" ^'quoted  text'^\t", 1);
  EXPECT_EQ(Text(v), "quoted  text");
  v.SetText("'ab'", 1);  // short texts are stored as passed
  EXPECT_EQ(Text(v), "'ab'");

  // A text set from the value's own characters.
  v.SetText("a long text of its own", 0);
  // The source lies inside the memory being replaced, so the new text must be copied before the
  // old one is freed.
  v.SetText(v.GetValTxtPtr() + 2, 0);
  EXPECT_EQ(Text(v), "long text of its own");
  // The same for a text inside the value bytes, where source and target overlap. Seven characters
  // leave room for the closing zero that ends the source.
  v.SetText("1234567", 0);
  v.SetText(v.GetValTxtPtr() + 1, 0);
  EXPECT_EQ(Text(v), "234567");
}

TEST(DataValue, TextLimitsAndNull) {
  CDataValue v;
  v.SetText("kept", 0);
  // 65535 is the largest length a 16-bit field can hold; 65536 would wrap to 0.
  const std::string longest(65535, 'x'), tooLong(65536, 'x');
  EXPECT_EQ(v.SetText(tooLong.c_str(), 0), -1);
  EXPECT_EQ(Text(v), "kept");  // refused: unchanged
  EXPECT_EQ(v.SetText(longest.c_str(), 0), 0);
  EXPECT_EQ(v.m_wLen, 65535);
  // Quotes stripped first: what is stored fits.
  EXPECT_EQ(v.SetText(("\"" + longest + "\"").c_str(), 1), 0);
  EXPECT_EQ(v.m_wLen, 65535);

  // A null text is accepted and leaves the value unfilled, with no text pointer.
  EXPECT_EQ(v.SetText(nullptr, 0), 0);
  EXPECT_EQ(v.IsFilled(), 0);
  EXPECT_EQ(v.GetValTxtPtr(), nullptr);
  EXPECT_EQ(Text(v), "");
}

TEST(DataValue, BulkTextsAreNeverFreedByTheValue) {
  CDataValue v;
  v.SetText("123456789", 0);
  char* mine = const_cast<char*>(v.GetValTxtPtr());
  {
    CDataValue shared;
    // Copying the raw members makes two values point to the same text. SetBulk(1) marks the second
    // as a borrower; without it both would free the text.
    std::memcpy(shared.m_Val, v.m_Val, sizeof v.m_Val);
    shared.m_wFlags = v.m_wFlags;
    shared.m_wLen = v.m_wLen;
    shared.SetBulk(1);
    shared.SetFloatVal(1.0f);  // a new kind: the borrowed text stays
  }
  // By now the borrower has taken a new kind and been destroyed, and the text is still there.
  EXPECT_EQ(v.GetValTxtPtr(), mine);
  EXPECT_STREQ(mine, "123456789");
}

TEST(DataValue, CopiesOwnTheirTexts) {
  CDataValue a;
  a.SetText("a text longer than eight", 0);
  CDataValue b(a);
  CDataValue c;
  c.SetIntVal(1);
  c = a;
  // Different addresses show that the copies have their own memory, so changing the original below
  // cannot reach them.
  EXPECT_NE(b.GetValTxtPtr(), a.GetValTxtPtr());
  EXPECT_NE(c.GetValTxtPtr(), a.GetValTxtPtr());
  a.SetText("changed", 0);
  EXPECT_EQ(Text(b), "a text longer than eight");
  EXPECT_EQ(Text(c), "a text longer than eight");
  CDataValue& same = c;
  // An assignment that freed the old text before copying would lose it here, since source and
  // target are the same object.
  c = same;  // self-assignment keeps the text
  EXPECT_EQ(Text(c), "a text longer than eight");
  CDataValue moved(std::move(b));
  EXPECT_EQ(Text(moved), "a text longer than eight");
}

TEST(DataValue, ReadingsOfEachKind) {
  CDataValue v;
  v.SetIntVal(-5);
  int i = 0;
  EXPECT_EQ(v.GetIntVal(&i), 1);
  EXPECT_EQ(i, -5);
  // The text and double readings take the 32 bits as unsigned: 4294967296 - 5 = 4294967291.
  // GetIntVal keeps the sign.
  EXPECT_EQ(Text(v), "4294967291");
  EXPECT_EQ(v.GetDoubleVal(), 4294967291.0);

  const CNVXDateTime dt = test::DT(2024, 3, 5, 10, 30, 5);
  v.SetDT(&dt);
  // The float reading of a date is its time of day as digits: 10 * 10000 + 30 * 100 + 5 = 103005.
  EXPECT_EQ(v.GetFloatVal(), 103005.0f);
  EXPECT_EQ(Text(v), "3/5/2024 10:30:05");
  ASSERT_NE(v.GetDT(), nullptr);
  EXPECT_EQ(v.GetDT()->Compare(&dt, 6), 0);
  EXPECT_EQ(v.IsEqual(&dt, 6), 1);
  EXPECT_EQ(v.IsEqual(static_cast<const CNVXDateTime*>(nullptr), 6), 0);
  v.SetDT(nullptr);
  EXPECT_EQ(v.IsFilled(), 0);

  v.SetRange(1.5f, 2.0f);
  EXPECT_EQ(Text(v), "~1.5~2");
  // The upper end belongs to the range. An int question to a float range gives 0 even though 2
  // lies inside it.
  EXPECT_EQ(v.IsInRange(2.0f), 1);
  EXPECT_EQ(v.IsInRange(2.01f), 0);
  EXPECT_EQ(v.IsInRange(2), 0);
  EXPECT_EQ(v.GetIntValMin(), 2147483646);
  v.SetRange(10, 100);
  EXPECT_EQ(Text(v), "~10~100");
  EXPECT_EQ(v.IsInRange(100), 1);
  EXPECT_EQ(v.GetFloatValMax(), 1e9f);

  v.SetInt64Val(5000000000LL);
  EXPECT_EQ(v.IsFloat(), 0);
  EXPECT_EQ(v.GetFloatVal(), 1e9f);
  EXPECT_EQ(Text(v), "5000000000");
  CDataValue four;
  // Cut to 32 unsigned bits, 5000000000 would become 705032704 and sort below 4000000000, so this
  // pair shows that all 64 bits are compared.
  four.SetInt64Val(4000000000LL);
  EXPECT_EQ(v.Compare(&four), 1);
  EXPECT_EQ(four.Compare(&v), -1);

  v.SetColorVal(0x00C08040ul);
  EXPECT_EQ(Text(v), "0x00C08040");
  v.SetDoubleVal(0.1);
  EXPECT_EQ(Text(v), "0.1");
}

TEST(DataValue, FloatTexts) {
  struct Case {
    float v;
    const char* text;
  };
  // Floats are written with at most four decimals and no trailing zeros, so 0.00001 becomes "0". A
  // stored 1e9 reads "Empty", unlike a new value, whose text is empty.
  for (const Case& c : {Case{0.0f, "0"}, Case{12.34567f, "12.3457"}, Case{-2.5f, "-2.5"}, Case{3.0f, "3"},
                        Case{100.0f, "100"}, Case{1e9f, "Empty"}, Case{0.00001f, "0"}}) {
    CDataValue v;
    v.SetFloatVal(c.v);
    EXPECT_EQ(Text(v), c.text) << c.v;
  }
  CDataValue v;
  v.SetFloatVal(7.25f);
  CString s;
  v.GetValTxt(s);
  EXPECT_TRUE(s == "7.25");
}

TEST(DataValue, KindsWithoutANumberGiveNoInteger) {
  // Texts, pointers, ranges, colours and the no-value float have no integer
  // reading: the getter fails instead of handing out 1e9 or garbage.
  struct Case {
    const char* name;
    void (*set)(CDataValue&);
  };
  const Case cases[] = {
      {"text", [](CDataValue& v) { v.SetText("12", 0); }},
      {"pointer", [](CDataValue& v) { v.SetPtr(&v); }},
      {"range", [](CDataValue& v) { v.SetRange(1, 2); }},
      {"colour", [](CDataValue& v) { v.SetColorVal(5); }},
      {"no-value float", [](CDataValue& v) { v.SetFloatVal(1e9f); }},
      {"NaN", [](CDataValue& v) { v.SetFloatVal(std::numeric_limits<float>::quiet_NaN()); }},
      {"float beyond int", [](CDataValue& v) { v.SetFloatVal(3e9f); }},
      {"double beyond int", [](CDataValue& v) { v.SetDoubleVal(-1e300); }},
  };
  for (const Case& c : cases) {
    CDataValue v;
    c.set(v);
    int out = 42;
    std::int64_t out64 = 42;
    EXPECT_EQ(v.GetIntVal(&out), 0) << c.name;
    EXPECT_EQ(out, 42) << c.name;
    // The 64-bit reading refuses the same cases, even the float 3e9, which would fit into 64 bits.
    EXPECT_EQ(v.GetInt64Val(&out64), 0) << c.name;
  }
  CDataValue f;
  // Fractions are cut towards zero: -7.9 gives -7, not -8.
  f.SetFloatVal(-7.9f);
  int out = 0;
  EXPECT_EQ(f.GetIntVal(&out), 1);
  EXPECT_EQ(out, -7);
  f.SetDoubleVal(3e38 * 10);  // beyond the float range: an infinity, not UB
  EXPECT_TRUE(std::isinf(f.GetFloatVal()));
}

TEST(DataValue, CopyWithSetValKeepsEveryKindExactly) {
  int target = 0;
  const CNVXDateTime dt = test::DT(2001, 2, 3, 4, 5, 6);
  // The setters share one signature so they fit in one array; each uses the date or the pointer
  // only where its kind needs it.
  void (*const setters[])(CDataValue&, const CNVXDateTime&, int*) = {
      [](CDataValue& v, const CNVXDateTime&, int*) { v.SetDoubleVal(0.1); },
      [](CDataValue& v, const CNVXDateTime&, int*) { v.SetInt64Val(-9000000000123LL); },
      [](CDataValue& v, const CNVXDateTime&, int* p) { v.SetPtr(p); },
      [](CDataValue& v, const CNVXDateTime&, int*) { v.SetColorVal(0xFF00FF); },
      [](CDataValue& v, const CNVXDateTime& d, int*) { v.SetDT(&d); },
      [](CDataValue& v, const CNVXDateTime&, int*) { v.SetRange(-1.5f, 1e9f); },
      [](CDataValue& v, const CNVXDateTime&, int*) { v.SetRange(INT32_MIN, INT32_MAX); },
      [](CDataValue& v, const CNVXDateTime&, int*) { v.SetIntVal(-1); },
      [](CDataValue& v, const CNVXDateTime&, int*) { v.SetFloatVal(-0.0f); },
      [](CDataValue& v, const CNVXDateTime&, int*) { v.SetText("short", 0); },
      [](CDataValue& v, const CNVXDateTime&, int*) { v.SetText("a long text to copy", 0); },
  };
  for (auto set : setters) {
    CDataValue src, dst;
    set(src, dt, &target);
    // The target starts with a long text of its own, which SetVal has to free before it takes the
    // new kind.
    dst.SetText("something to free first", 0);
    dst.SetVal(&src, 0);
    EXPECT_EQ(dst.m_wFlags, src.m_wFlags);
    EXPECT_EQ(dst.m_wLen, src.m_wLen);
    // For a long text the value bytes hold an address, which must differ between two owners, so
    // there the texts are compared instead.
    if (!src.IsTextRam()) {
      EXPECT_EQ(std::memcmp(dst.m_Val, src.m_Val, 8), 0) << Text(src);
    }
    EXPECT_EQ(Text(dst), Text(src));
  }
  CDataValue unfilled, dst;
  dst.SetIntVal(5);
  // An unfilled or null source is ignored, and the target keeps its 5.
  dst.SetVal(&unfilled, 0);
  dst.SetVal(nullptr, 0);
  EXPECT_EQ(Text(dst), "5");
  CDataValue quoted;
  quoted.SetText("\"long quoted text\"", 0);
  // With 1 as second argument the copy strips the quotes that the source still holds.
  dst.SetVal(&quoted, 1);
  EXPECT_EQ(Text(dst), "long quoted text");
}

TEST(DataValue, Comparison) {
  CDataValue a, b;
  a.SetText("apple", 0);
  b.SetText("Banana", 0);
  // Letter case is ignored. By character code 'B' comes before 'a', so a plain byte comparison
  // would reverse this order.
  EXPECT_LT(a.Compare(&b), 0);
  EXPECT_GT(b.Compare(&a), 0);
  b.SetText("APPLE", 0);
  EXPECT_EQ(a.Compare(&b), 0);

  a.SetFloatVal(1.0f);
  b.SetFloatVal(2.0f);
  EXPECT_EQ(a.Compare(&b), -1);
  b.SetFloatVal(std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(a.Compare(&b), -1);  // NaN above every number
  EXPECT_EQ(b.Compare(&a), 1);
  // A NaN is equal to itself here, unlike with the == operator, which keeps the ordering
  // consistent.
  EXPECT_EQ(b.Compare(&b), 0);

  a.SetDoubleVal(1.0000000001);
  b.SetDoubleVal(1.0000000002);
  EXPECT_EQ(a.Compare(&b), -1);  // doubles are not cut to integers
  // Ints compare with their sign, although their text and double readings are unsigned.
  a.SetIntVal(-3);
  b.SetIntVal(2);
  EXPECT_EQ(a.Compare(&b), -1);

  const CNVXDateTime d1 = test::DT(2020, 1, 1), d2 = test::DT(2020, 1, 2);
  a.SetDT(&d1);
  b.SetDT(&d2);
  EXPECT_EQ(a.Compare(&b), -1);
  EXPECT_EQ(b.Compare(&a), 1);
}

TEST(DataValue, Equality) {
  CDataValue v;
  v.SetText("ABC", 0);
  EXPECT_EQ(v.IsEqual("abc"), 1);
  EXPECT_EQ(v.IsEqual("ab"), 0);
  EXPECT_EQ(v.IsEqual(static_cast<const char*>(nullptr)), 0);
  v.SetText("ABCDEFGH", 0);
  // The stored text has no closing zero, so the comparison must stop after eight characters and
  // still notice the ninth in the next line.
  EXPECT_EQ(v.IsEqual("abcdefgh"), 1);
  EXPECT_EQ(v.IsEqual("abcdefghi"), 0);
  v.SetIntVal(3);
  EXPECT_EQ(v.IsEqual(3.0), 1);
  EXPECT_EQ(v.IsEqual(3.0f), 1);
  EXPECT_EQ(v.IsEqual(3ul), 1);
  // An int is not equal to its own digits given as text.
  EXPECT_EQ(v.IsEqual("3"), 0);
  v.SetIntVal(-1);
  // -1 has the bits 0xFFFFFFFF. Where unsigned long has 64 bits, widening with the sign would set
  // the upper half too and the two would differ.
  EXPECT_EQ(v.IsEqual(0xFFFFFFFFul), 1);  // the same on 32- and 64-bit builds
  v.SetDoubleVal(0.1);
  EXPECT_EQ(v.IsEqual(0.1), 1);
  EXPECT_EQ(v.IsEqual(0.1f), 1);  // a double's float reading
  // 0.1f widened to double is about 0.1000000015, so it differs from the stored 0.1, while the
  // float overload above first cuts the stored value to a float.
  EXPECT_EQ(v.IsEqual(static_cast<double>(0.1f)), 0);
  v.SetFloatVal(0.1f);
  EXPECT_EQ(v.IsEqual(0.1f), 1);
  v.SetEmpty();
  // An empty value is not the same as zero.
  EXPECT_EQ(v.IsEqual(0.0), 0);
}

}  // namespace
}  // namespace karvel
