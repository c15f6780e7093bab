// The value set: storage and growth, setting and reading by index, finding,
// the sorts and scans.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "karvel/datetime/CNVXDateTime.h"
#include "karvel/text/CTxt.h"
#include "karvel/values/CDataValueSet.h"
#include "tests/datetime/MakeDateTime.h"

namespace karvel {
namespace {

// Reads by index, so it shows the stored order; a sort does not change the result until
// CopyFromSortArray has run.
std::vector<float> Floats(const CDataValueSet& s) {
  std::vector<float> out;
  for (int i = 0; i < s.GetNumVal(); ++i) out.push_back(s.GetValFloat(static_cast<unsigned long>(i)));
  return out;
}

// Follows the pointers in m_arrSort to the values themselves, so it is only usable until the value
// array moves: growth empties the index.
std::vector<float> SortedFloats(const CDataValueSet& s) {
  std::vector<float> out;
  for (int i = 0; i < s.m_arrSort.GetSize(); ++i)
    out.push_back(static_cast<const CDataValue*>(s.m_arrSort.GetAt(i))->GetFloatVal());
  return out;
}

// Turns a null text pointer into "", because a std::string must not be built from null. The return
// code is dropped, so an index out of range and an empty value both read as "".
std::string TextAt(const CDataValueSet& s, int i) {
  CTxt t;
  s.GetValTxt(i, t);
  return t.GetData() ? t.GetData() : "";
}

TEST(DataValueSet, NewSetHasNothing) {
  CDataValueSet s;
  // Starts with a character in it, so the length of 0 below proves that a failed read clears the
  // target.
  CTxt t("x");
  EXPECT_EQ(s.GetNumVal(), 0);
  EXPECT_EQ(s.GetVal(0), nullptr);
  // 1e9 is what a float read gives when there is no value; the scans and sorts further down rely
  // on the same number.
  EXPECT_EQ(s.GetValFloat(0), 1e9f);
  EXPECT_EQ(s.GetValTxt(0, t), -1);
  EXPECT_EQ(t.GetLength(), 0);
  EXPECT_EQ(s.m_nGrow, 1000);
  EXPECT_EQ(s.m_nTxtMode, 1);
}

TEST(DataValueSet, SettingBeyondTheEndLeavesUnfilledValuesBetween) {
  CDataValueSet s;
  s.SetFloatVal(1.5f, 5);
  EXPECT_EQ(s.GetNumVal(), 6);
  // Six values are in use, but the first allocation already takes one whole step of m_nGrow.
  EXPECT_EQ(s.m_nAlloc, 1000);
  for (unsigned long i = 0; i < 5; ++i) EXPECT_EQ(s.GetVal(i)->IsFilled(), 0) << i;
  EXPECT_EQ(s.GetValFloat(5), 1.5f);
  s.SetFloatVal(2.0f, -1);  // refused
  EXPECT_EQ(s.GetNumVal(), 6);
}

TEST(DataValueSet, GrowthKeepsValuesAndLongTextsAndDropsTheSortIndex) {
  CDataValueSet s;
  s.AddTxt("a long text that lives in its own buffer");
  s.AddIntVal(3);
  s.AddTxt("short");
  s.SortInt();
  ASSERT_EQ(s.m_arrSort.GetSize(), 3);
  // Index 1000 is the first one past the 1000 allocated values, so this call must move the array
  // while it holds a long text and a sort index.
  s.SetIntVal(7, 1000);
  EXPECT_EQ(s.m_nAlloc, 2000);
  EXPECT_EQ(s.GetNumVal(), 1001);
  EXPECT_EQ(TextAt(s, 0), "a long text that lives in its own buffer");
  EXPECT_EQ(s.GetValInt(1), 3);
  EXPECT_EQ(TextAt(s, 2), "short");
  EXPECT_EQ(s.GetValInt(1000), 7);
  EXPECT_EQ(s.m_arrSort.GetSize(), 0);  // its pointers were into the old array
  // 4322 values are needed. Half as much again as 2000 would be only 3000, so the need decides,
  // and the result is the next multiple of 1000, 5000.
  s.SetIntVal(1, 4321);
  EXPECT_EQ(s.m_nAlloc, 5000);

  // Appends cost linear time: the array grows by at least half each time.
  CDataValueSet big;
  int grows = 0;
  for (int i = 0; i < 200000; ++i) {
    const int before = big.m_nAlloc;
    big.AddFloatVal(static_cast<float>(i));
    grows += big.m_nAlloc != before;
  }
  // Steps of a fixed 1000 would make 200 growths. Growing by half from 1000 passes 200000 after
  // about 14 more, which leaves some room below 20.
  EXPECT_LT(grows, 20);
  EXPECT_EQ(big.GetValFloat(199999), 199999.0f);

  CDataValueSet zeroStep;
  zeroStep.m_nGrow = 0;  // a step below 1 counts as the default
  zeroStep.AddIntVal(1);
  EXPECT_EQ(zeroStep.m_nAlloc, 1000);
}

TEST(DataValueSet, ReleaseReturnsToTheConstructedStateButKeepsTheName) {
  CDataValueSet s;
  s.m_txtName = "prices";
  s.AddTxt("a long text that must be freed");
  // Neither 10 nor 0 is the constructed value, so the 1000 and 1 expected below show that the
  // release resets both members.
  s.m_nGrow = 10;
  s.m_nTxtMode = 0;
  s.GetMinMax(0, -1);
  s.CopyToSortArray();
  s.ReleaseData(1);
  EXPECT_STREQ(s.m_txtName, "prices");
  EXPECT_EQ(s.m_pValues, nullptr);
  EXPECT_EQ(s.GetNumVal(), 0);
  EXPECT_EQ(s.m_nAlloc, 0);
  EXPECT_EQ(s.m_nGrow, 1000);
  EXPECT_EQ(s.m_nTxtMode, 1);
  EXPECT_EQ(s.m_arrSort.GetSize(), 0);
}

TEST(DataValueSet, ReadingInEveryKind) {
  CDataValueSet s;
  const CNVXDateTime dt = test::DT(2024, 3, 5, 10, 30, 5);
  int target = 0;
  s.AddIntVal(-5);
  s.AddInt64Val(5000000000LL);
  s.AddDoubleVal(2.5);
  s.AddPtr(&target);
  s.AddDTVal(&dt);
  s.AddEmpty();
  s.AddTxt("\"quoted long text\"");  // stored as passed
  EXPECT_EQ(s.GetValInt(0), -5);
  int out = 9;
  // With a target given, the result tells whether there was a value (0 here, 1 for the filled one
  // below) and the number goes to the target. The 9 must be overwritten with 0, not left standing.
  EXPECT_EQ(s.GetValInt(5, &out), 0);
  EXPECT_EQ(out, 0);
  EXPECT_EQ(s.GetValInt(99, &out), 0);
  std::int64_t out64 = 0;
  EXPECT_EQ(s.GetValInt64(1, &out64), 1);
  EXPECT_EQ(out64, 5000000000LL);
  EXPECT_EQ(s.GetValInt64(1), 5000000000LL);
  EXPECT_EQ(s.GetValDouble(2), 2.5);
  EXPECT_EQ(s.GetValPtr(3), &target);
  ASSERT_NE(s.GetValDT(4), nullptr);
  EXPECT_EQ(s.GetValDT(4)->Compare(&dt, 6), 0);
  EXPECT_EQ(s.GetValDT(0), nullptr);
  EXPECT_EQ(TextAt(s, 6), "\"quoted long text\"");
  // The text is taken by non-const reference, which a plain temporary cannot bind to; the
  // dereferenced unique_ptr can, and it lives until the end of the statement.
  EXPECT_EQ(s.GetValTxt(-1, *std::make_unique<CTxt>()), -1);
  const std::string tooLong(70000, 'x');
  // A refused text must not leave an empty value behind, hence the count of 7 on the next line.
  EXPECT_EQ(s.AddTxt(tooLong.c_str()), -1);
  EXPECT_EQ(s.GetNumVal(), 7);
}

TEST(DataValueSet, Increments) {
  CDataValueSet s;
  s.AddIntVal(3);
  s.AddFloatVal(2.7f);
  s.AddEmpty();
  s.AddIntVal(2147483647);
  EXPECT_EQ(s.IncValInt(0, 5), 8);
  EXPECT_EQ(s.IncValInt(1, 1), 3);  // the float cut toward zero, plus one
  EXPECT_EQ(s.GetVal(1)->m_wFlags, 0x0003);
  // Incrementing an unfilled value gives -1, not 0 + 1 = 1.
  EXPECT_EQ(s.IncValFlt(2, 1.0f), -1.0f);
  // Builds on the first increment: value 0 is 8 by now, not 3, so the order of these checks
  // matters.
  EXPECT_EQ(s.IncValFlt(0, 0.5f), 8.5f);
  EXPECT_EQ(s.IncValInt(3, 1), -2147483647 - 1);  // wraps, as 32-bit arithmetic
  EXPECT_EQ(s.IncValInt(9, 1), -1);
}

TEST(DataValueSet, Finding) {
  CDataValueSet s;
  const CNVXDateTime a = test::DT(2020, 5, 1, 9), b = test::DT(2020, 5, 1, 17);
  s.AddIntVal(7);
  s.AddFloatVal(1.5f);
  s.AddDoubleVal(0.1);
  s.AddTxt("Hello world, long");
  s.AddTxt("HELP");
  s.AddDTVal(&a);
  s.AddDTVal(&b);
  s.AddDTVal(&a);
  EXPECT_EQ(s.FindValueByInt(7), s.GetVal(0));
  EXPECT_EQ(s.FindValueByFloat(1.5f), s.GetVal(1));
  EXPECT_EQ(s.FindValueByDouble(0.1), s.GetVal(2));
  // The whole text has to match, but case does not count: "help" finds "HELP", while "hel" is only
  // a beginning and finds nothing.
  EXPECT_EQ(s.FindValueByText("help"), s.GetVal(4));
  EXPECT_EQ(s.FindValueByText("hel"), nullptr);
  // Unlike the whole-text search, the segment search minds case: "Hel" and "HEL" lead to different
  // values.
  EXPECT_EQ(s.FindValueByTextSegment("Hel", 3), s.GetVal(3));
  EXPECT_EQ(s.FindValueByTextSegment("HEL", 3), s.GetVal(4));
  // Five characters of the argument are "HELP ", and the blank has no partner in the stored
  // "HELP". A count of 9 on the next line runs past the end of both texts, which counts as a
  // match.
  EXPECT_EQ(s.FindValueByTextSegment("HELP me", 5), nullptr);
  EXPECT_EQ(s.FindValueByTextSegment("HELP", 9), s.GetVal(4));
  // Zero characters match anything, so the first value is returned although it is an integer.
  EXPECT_EQ(s.FindValueByTextSegment("zzz", 0), s.GetVal(0));
  EXPECT_EQ(s.FindValueByDate(&a, 0), s.GetVal(7));  // the last of all six members
  EXPECT_EQ(s.FindValueByDate(&b, 3), s.GetVal(5));  // the first of the same day
  // Gives the index of the value a pointer refers to; the sort tests below use this to turn
  // m_arrSort into a list of indices.
  EXPECT_EQ(s.FindValueByPtr(s.GetVal(4)), 4);
  EXPECT_EQ(s.FindValueByPtr(nullptr), -1);
  s.SortFlt();
  EXPECT_EQ(s.FindSortValueByFloat(1.5f), 1);  // after the double 0.1
  EXPECT_EQ(s.FindSortValueByFloat(4.0f), -1);
}

TEST(DataValueSet, SortAndCopyBack) {
  CDataValueSet s;
  for (float f : {3.0f, 1.0f, 2.0f}) s.AddFloatVal(f);
  s.SortFlt();
  EXPECT_EQ(SortedFloats(s), (std::vector<float>{1, 2, 3}));
  EXPECT_EQ(Floats(s), (std::vector<float>{3, 1, 2}));  // values stay until copied back
  EXPECT_EQ(s.CopyFromSortArray(), 3);
  EXPECT_EQ(Floats(s), (std::vector<float>{1, 2, 3}));
  // Values without a sort index are an error (-1), whereas the empty set below has nothing to copy
  // and returns 0.
  s.m_arrSort.RemoveAll();
  EXPECT_EQ(s.CopyFromSortArray(), -1);

  // An empty set copied back keeps a usable step.
  CDataValueSet empty;
  empty.SortFlt();
  EXPECT_EQ(empty.CopyFromSortArray(), 0);
  EXPECT_GT(empty.m_nGrow, 0);
  empty.AddIntVal(4);
  EXPECT_EQ(empty.GetValInt(0), 4);
}

TEST(DataValueSet, CopyBackKeepsEveryKindAndText) {
  CDataValueSet s;
  s.AddDoubleVal(0.1);
  s.AddInt64Val(-9000000000123LL);
  s.AddTxt("\"long text with its quotes\"");
  s.AddEmpty();
  s.AddIntVal(-2);
  // The int -2 ends up last because it reads as 4294967294, which is above the 1e9 of the three
  // values before it.
  s.SortDbl();
  ASSERT_EQ(s.CopyFromSortArray(), 5);
  std::vector<std::string> texts;
  for (int i = 0; i < 5; ++i) texts.push_back(TextAt(s, i));
  // Doubles before the kinds that read 1e9 (texts, 64-bit integers, empty),
  // which keep their order; the int reads unsigned (4294967294).
  EXPECT_EQ(texts,
            (std::vector<std::string>{"0.1", "-9000000000123", "\"long text with its quotes\"", "", "4294967294"}));
  // Compares the number as well as its text: a detour through float would change 0.1 in its later
  // digits.
  EXPECT_EQ(s.GetValDouble(0), 0.1);
  EXPECT_EQ(s.GetValInt64(1), -9000000000123LL);
}

TEST(DataValueSet, SortsAreTotalOrdersThatKeepEqualValuesInPlace) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  CDataValueSet s;
  // NaN compares false with everything, so a plain "less than" gives no consistent order here. The
  // expected indices put both NaNs (0 and 3) after infinity and keep the two 2.0 values (1 and 7)
  // in their stored order.
  for (float f : {nan, 2.0f, -inf, nan, -0.0f, 1.0f, inf, 2.0f, -3.0f}) s.AddFloatVal(f);
  s.SortFlt();
  std::vector<int> order;
  for (int i = 0; i < s.m_arrSort.GetSize(); ++i)
    order.push_back(s.FindValueByPtr(static_cast<const CDataValue*>(s.m_arrSort.GetAt(i))));
  EXPECT_EQ(order, (std::vector<int>{2, 8, 4, 5, 1, 7, 6, 0, 3}));

  CDataValueSet ints;
  // The smallest and largest int are both present because comparing by subtraction would overflow
  // on them.
  for (int v : {5, -1, 2147483647, -2147483647 - 1, 0}) ints.AddIntVal(v);
  ints.AddTxt("none");  // no integer: sorts as 0, after the 0 before it
  ints.SortInt();
  std::vector<int> got;
  for (int i = 0; i < ints.m_arrSort.GetSize(); ++i)
    got.push_back(ints.FindValueByPtr(static_cast<const CDataValue*>(ints.m_arrSort.GetAt(i))));
  EXPECT_EQ(got, (std::vector<int>{3, 1, 4, 5, 0, 2}));
}

TEST(DataValueSet, SortDatesAndPoints) {
  CDataValueSet s;
  const CNVXDateTime d[] = {test::DT(2021, 1, 1), test::DT(1999, 12, 31, 23, 59, 59), test::DT(2021, 1, 1, 0, 0, 1)};
  s.AddDTVal(&d[0]);
  s.AddIntVal(1);  // not a date: after all dates
  s.AddDTVal(&d[1]);
  s.AddDTVal(&d[2]);
  s.SortDate();
  std::vector<int> order;
  for (int i = 0; i < s.m_arrSort.GetSize(); ++i)
    order.push_back(s.FindValueByPtr(static_cast<const CDataValue*>(s.m_arrSort.GetAt(i))));
  EXPECT_EQ(order, (std::vector<int>{2, 0, 3, 1}));

  float pts[3][4] = {{1, 1, 1, 30}, {2, 2, 2, 10}, {3, 3, 3, 20}};
  CDataValueSet p;
  for (auto& pt : pts) p.AddPtr(pt);
  // Only the address is stored, so pts has to outlive p.
  p.SortRngY();
  std::vector<float> xs;
  for (int i = 0; i < p.m_arrSort.GetSize(); ++i)
    xs.push_back(static_cast<float*>(static_cast<const CDataValue*>(p.m_arrSort.GetAt(i))->GetValPtr())[0]);
  // The fourth number of each point is the key: 10, 20, 30 belong to the points whose first
  // numbers are 2, 3, 1.
  EXPECT_EQ(xs, (std::vector<float>{2, 3, 1}));
}

TEST(DataValueSet, CheckRange) {
  struct Case {
    int from, to, wantFrom, wantTo;
  };
  CDataValueSet s;
  for (int i = 0; i < 3; ++i) s.AddIntVal(i);
  // With three values the last index is 2. An end of -1 means the last value, a start of 5 is cut
  // to 2, and the reversed range 2..0 is swapped to 0..2.
  for (const Case& c : {Case{5, -1, 2, 2}, Case{-3, 10, 0, 2}, Case{2, 0, 0, 2}, Case{1, 1, 1, 1}}) {
    int from = c.from, to = c.to;
    s.CheckRange(&from, &to);
    EXPECT_EQ(from, c.wantFrom) << c.from << ".." << c.to;
    EXPECT_EQ(to, c.wantTo) << c.from << ".." << c.to;
  }
}

TEST(DataValueSet, MinMaxAndVariations) {
  CDataValueSet s;
  for (float f : {3.0f, 1e9f, -2.0f}) s.AddFloatVal(f);
  EXPECT_EQ(s.GetMinMax(0, -1), 0);
  // The stored 1e9 counts as "no value" and is passed over; otherwise it would be the maximum.
  EXPECT_EQ(s.m_fValMax, 3.0f);
  EXPECT_EQ(s.m_fValMin, -2.0f);
  CDataValueSet none;
  none.GetMinMax(0, -1);
  EXPECT_EQ(none.m_fValMax, 1e9f);

  CDataValueSet sorted, out;
  for (float f : {1, 1, 2, 2, 2, 3}) sorted.AddFloatVal(f);
  EXPECT_EQ(sorted.CalcValueVariationsFltSort(&out), 3);
  EXPECT_EQ(Floats(out), (std::vector<float>{1, 2, 3}));
  CDataValueSet mixed, out2;
  for (float f : {2, 1, 2, 3, 1}) mixed.AddFloatVal(f);
  // The input is unsorted, so equal values lie apart; each is kept where it first appears, giving
  // 2, 1, 3.
  EXPECT_EQ(mixed.CalcValueVariationsFltNoSort(&out2), 3);
  EXPECT_EQ(Floats(out2), (std::vector<float>{2, 1, 3}));
}

TEST(DataValueSet, MinMaxOfAnyKind) {
  CDataValueSet s, collected;
  const CNVXDateTime d[] = {test::DT(2010, 6, 1), test::DT(2009, 1, 1), test::DT(2011, 2, 3)};
  for (const auto& dt : d) s.AddDTVal(&dt);
  s.AddEmpty();
  CDataValue lo, hi;
  // The result counts the filled values in the range, so the empty fourth one is not included.
  EXPECT_EQ(s.GetMinMaxTime(&collected, &lo, &hi, 0, -1), 3);
  EXPECT_EQ(lo.GetDT()->Compare(&d[1], 6), 0);
  EXPECT_EQ(hi.GetDT()->Compare(&d[2], 6), 0);
  EXPECT_EQ(collected.GetNumVal(), 3);
  // `out` is filled only when it starts empty.
  EXPECT_EQ(s.GetMinMaxTime(&collected, &lo, &hi, 1, 2), 2);
  EXPECT_EQ(collected.GetNumVal(), 3);

  CDataValueSet texts;
  for (const char* t : {"pear", "Apple", "fig"}) texts.AddTxt(t);
  EXPECT_EQ(texts.GetMinMaxTime(nullptr, &lo, &hi, 0, -1), 3);
  // IsEqual ignores case: the value found is the stored "Apple".
  EXPECT_TRUE(lo.IsEqual("apple"));
  EXPECT_TRUE(hi.IsEqual("pear"));
}

// The setters handed the set's own value, date or text, with the set at
// exactly 1000 values: appending the copy grows the array, which moves (and
// clears) the source; writing a value onto itself must keep it.
TEST(DataValueSet, SettersTakeTheSetsOwnValuesAtTheGrowthBoundary) {
  using Call = std::function<void(CDataValueSet&, int from, int to)>;
  // The pointer is fetched before the setter runs, so it points into the very array that the
  // setter may have to move.
  const Call setVal = [](CDataValueSet& s, int f, int t) { s.SetVal(s.GetVal(static_cast<unsigned long>(f)), t); };
  const Call setTxt = [](CDataValueSet& s, int f, int t) {
    s.SetTxtVal(s.GetVal(static_cast<unsigned long>(f))->GetValTxtPtr(), t);
  };
  const Call setDT = [](CDataValueSet& s, int f, int t) { s.SetDTVal(s.GetValDT(static_cast<unsigned long>(f)), t); };
  struct Case {
    const char* what;
    int from, to;  // value 0 a float, 1 a short text, 2 a long text, 3 a date
    Call call;
  };
  const Case cases[] = {
      {"AddVal of a float", 0, 1000, setVal},
      {"AddVal of a short text", 1, 1000, setVal},
      {"AddVal of a long text", 2, 1000, setVal},
      {"AddVal of a date", 3, 1000, setVal},
      {"SetVal onto itself", 2, 2, setVal},
      {"AddTxt of a short text's characters", 1, 1000, setTxt},
      {"AddTxt of a long text", 2, 1000, setTxt},
      {"SetTxtVal of a short text onto itself", 1, 1, setTxt},
      {"SetTxtVal of a long text onto itself", 2, 2, setTxt},
      {"AddDTVal of a date", 3, 1000, setDT},
      {"SetDTVal onto itself", 3, 3, setDT},
      {"SetDTVal onto another value", 3, 0, setDT},
  };
  const CNVXDateTime day = test::DT(2024, 3, 5, 10, 30, 5);
  for (const Case& c : cases) {
    CDataValueSet s;
    s.AddFloatVal(2.5f);
    s.AddTxt("short");
    s.AddTxt("a long text in a buffer of its own");
    s.AddDTVal(&day);
    // Fills every allocated place, so that a write to index 1000 cannot avoid a growth; the
    // assertion below guards this precondition.
    for (int i = s.GetNumVal(); i < 1000; ++i) s.AddIntVal(i);
    ASSERT_EQ(s.m_nAlloc, 1000);
    // Taken as a separate string before the call, since the source itself may be moved or
    // overwritten.
    const std::string want = TextAt(s, c.from);
    c.call(s, c.from, c.to);
    EXPECT_EQ(TextAt(s, c.to), want) << c.what;
    EXPECT_EQ(TextAt(s, c.from), want) << c.what;
    // Appending at index 1000 makes 1001 values; writing to an existing index leaves 1000.
    EXPECT_EQ(s.GetNumVal(), std::max(1000, c.to + 1)) << c.what;
  }

  // The scans may write into the set they scan: the values it held at the call.
  CDataValueSet s;
  // The integer division gives each number twice, 0, 0, 1, 1 up to 499, 499: 500 different values.
  for (int i = 0; i < 1000; ++i) s.AddFloatVal(static_cast<float>(i / 2));
  // The 500 variations are appended behind the 1000 scanned values, and the result is the size of
  // the output set, 1500, not the number added.
  EXPECT_EQ(s.CalcValueVariationsFltSort(&s), 1500);
  EXPECT_EQ(s.GetValFloat(1000), 0.0f);
  EXPECT_EQ(s.GetValFloat(1499), 499.0f);
  EXPECT_EQ(s.CalcValueVariationsFltNoSort(&s), 1500);  // every value is there already
}

}  // namespace
}  // namespace karvel
