/*
 * Checks SPtrArray, a growing array of untyped pointers, by running its members and then looking
 * at both elements and storage fields. The fields are read directly, because much of what is
 * checked is capacity: when a block is allocated, how far it grows, when it's freed and which
 * settings outlive it. Inputs are addresses within one small shared table, whose values matter
 * just to the sorts. Later tests make allocations fail, forge a count at the int limit and hand an
 * array to its own members.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "karvel/platform/Memory.h"
#include "karvel/platform/Seams.h"
#include "karvel/text/SPtrArray.h"

using karvel::CObject;
using karvel::SPtrArray;

namespace {

// Distinct pointers to compare against; their contents are used by the sorts.
int g_items[8] = {50, 10, 40, 20, 30, 70, 60, 0};
// i must lie in 0 to 7, the bounds of g_items. Equal indexes give equal pointers, so loops that
// add many elements use i % 8.
void* P(int i) { return &g_items[i]; }

std::vector<void*> Elements(const SPtrArray& a) {
  std::vector<void*> out;
  for (int i = 0; i < a.GetSize(); ++i) out.push_back(a.GetAt(i));
  return out;
}

// A negative item adds a null pointer. Elements go through Add, so capacity follows the normal
// growth: one to ten items on a new array leave it at 10.
void Fill(SPtrArray& a, std::initializer_list<int> items) {
  for (int i : items) a.Add(i < 0 ? nullptr : P(i));
}

// Checks the storage invariants that every operation keeps.
void ExpectInvariants(const SPtrArray& a) {
  EXPECT_GE(a.m_nCount, 0);
  EXPECT_LE(a.m_nCount, a.m_nMaxCount);
  // A block exists exactly when there's capacity; zero capacity has to mean a null pointer, not an
  // empty allocation.
  EXPECT_EQ(a.m_ppItems == nullptr, a.m_nMaxCount == 0);
}

// As with qsort, the arguments are the addresses of two slots, not the elements, hence the two
// dereferences down to the int. Null elements must not reach it.
int CompareByValue(const void* l, const void* r) {
  const int a = **static_cast<int* const*>(l);
  const int b = **static_cast<int* const*>(r);
  // Gives 1, 0 or -1 without subtracting the values, which could overflow.
  return (a > b) - (a < b);
}

class SPtrArrayTest : public ::testing::Test {};

TEST_F(SPtrArrayTest, NewArrayAndRuntimeClass) {
  static_assert(!std::is_copy_constructible_v<SPtrArray> && !std::is_copy_assignable_v<SPtrArray>);
  SPtrArray a;
  EXPECT_EQ(a.m_ppItems, nullptr);
  EXPECT_EQ(a.m_nCount, 0);
  EXPECT_EQ(a.m_nMaxCount, 0);
  EXPECT_EQ(a.m_nGrowBy, 0);
  EXPECT_EQ(a.m_nInitCount, 10);
  EXPECT_EQ(a.GetUpperBound(), -1);
  EXPECT_EQ(a.GetData(), nullptr);

  const karvel::CRuntimeClass* rc = a.GetRuntimeClass();
  EXPECT_STREQ(rc->m_lpszClassName, "SPtrArray");
  EXPECT_EQ(rc->m_pBaseClass, KARVEL_RUNTIME_CLASS(CObject));
  EXPECT_TRUE(a.IsKindOf(KARVEL_RUNTIME_CLASS(SPtrArray)));
  EXPECT_TRUE(a.IsKindOf(KARVEL_RUNTIME_CLASS(CObject)));
}

// A full array grows by a quarter of its capacity, rounded down, but by no less than 4: 10 / 4 is
// 2, so 10 goes to 14, while 22 / 4 is 5 and gives 27.
TEST_F(SPtrArrayTest, AddGrowsByAQuarterBetweenFourAnd1024) {
  SPtrArray a;
  std::vector<int> caps;
  for (int i = 0; i < 100; ++i) {
    ASSERT_EQ(a.Add(P(i % 8)), i);
    if (caps.empty() || caps.back() != a.m_nMaxCount) caps.push_back(a.m_nMaxCount);
  }
  EXPECT_EQ(caps, (std::vector<int>{10, 14, 18, 22, 27, 33, 41, 51, 63, 78, 97, 121}));

  // Large arrays grow by the 1024-slot limit.
  SPtrArray big;
  int last = 0, step = 0;
  for (int i = 0; i < 10000; ++i) {
    big.Add(nullptr);
    if (big.m_nMaxCount != last) {
      // Must be taken before last is overwritten. After the loop it holds the final growth; a
      // quarter reaches the limit of 1024 at a capacity of 4096, well before 10000 elements.
      step = big.m_nMaxCount - last;
      last = big.m_nMaxCount;
    }
  }
  EXPECT_EQ(step, 1024);
  EXPECT_EQ(big.GetSize(), 10000);
  EXPECT_EQ(big.GetUpperBound(), 9999);
}

struct SizeCase {
  const char* name;
  int initCount, growBy;  // SetSizeInit arguments, or -1/-1 for none
  int adds;               // elements added first
  int setSize;            // then SetSize(setSize), unless -1
  int result;             // its result
  int count, maxCount, initAfter;
};

class SPtrArraySizeTest : public ::testing::TestWithParam<SizeCase> {};

TEST_P(SPtrArraySizeTest, SetSizeMakesRoomWithoutChangingTheCount) {
  const SizeCase& c = GetParam();
  SPtrArray a;
  // Skipped just when both are -1, so the row with 0 and -1 still makes the call and shows that an
  // initial count below 1 is ignored.
  if (c.initCount != -1 || c.growBy != -1) a.SetSizeInit(c.initCount, c.growBy);
  for (int i = 0; i < c.adds; ++i) a.Add(P(i % 8));
  if (c.setSize != -1) {
    // 0 means success, -1 a refused size. SetSize sets aside capacity and leaves the count alone,
    // except that 0 empties the array and frees its block.
    EXPECT_EQ(a.SetSize(c.setSize), c.result);
  }
  EXPECT_EQ(a.GetSize(), c.count);
  EXPECT_EQ(a.m_nMaxCount, c.maxCount);
  EXPECT_EQ(a.m_nInitCount, c.initAfter);
  ExpectInvariants(a);
}

// Growth takes the larger of the normal step and the size asked for: from capacity 10, SetSize(25)
// gives 25, as the step would reach only 14. On a new array the initial count is the floor, so 5
// gives 10, while 30 gives 30 and becomes the new initial count.
INSTANTIATE_TEST_SUITE_P(Cases, SPtrArraySizeTest,
                         ::testing::Values(SizeCase{"ElevenAdds", -1, -1, 11, -1, 0, 11, 14, 10},
                                           SizeCase{"TwentyThreeAdds", -1, -1, 23, -1, 0, 23, 27, 10},
                                           SizeCase{"InitOneHundred", 100, 50, 1, -1, 0, 1, 100, 100},
                                           SizeCase{"FixedStepOf50", 100, 50, 101, -1, 0, 101, 150, 100},
                                           SizeCase{"LargerRequestThanStep", -1, -1, 3, 25, 0, 3, 25, 10},
                                           SizeCase{"SmallRequestOnNewArray", -1, -1, 0, 5, 0, 0, 10, 10},
                                           SizeCase{"LargeFirstRequestRaisesInit", -1, -1, 0, 30, 0, 0, 30, 30},
                                           SizeCase{"RequestWithinCapacity", -1, -1, 12, 13, 0, 12, 14, 10},
                                           SizeCase{"ZeroFreesStorage", -1, -1, 12, 0, 0, 0, 0, 10},
                                           SizeCase{"NegativeIsRefused", -1, -1, 3, -5, -1, 3, 10, 10},
                                           SizeCase{"GrowStepZeroIsAutomatic", 10, 0, 11, -1, 0, 11, 14, 10},
                                           SizeCase{"NegativeGrowStepIsAutomatic", 10, -7, 11, -1, 0, 11, 14, 10},
                                           SizeCase{"InitBelowOneIsIgnored", 0, -1, 11, -1, 0, 11, 14, 10}),
                         [](const auto& info) { return std::string(info.param.name); });

// The raised initial count is a setting, so it outlives the block: after RemoveAll a single Add
// allocates 30 slots, not 10.
TEST_F(SPtrArrayTest, FirstAllocationSurvivesRemoveAll) {
  SPtrArray a;
  ASSERT_EQ(a.SetSize(30), 0);
  a.Add(P(0));
  a.RemoveAll();
  EXPECT_EQ(a.m_ppItems, nullptr);
  EXPECT_EQ(a.m_nMaxCount, 0);
  a.Add(P(1));
  EXPECT_EQ(a.m_nMaxCount, 30);
}

// Writing past the count brings the slots in between into the array, and those must read as null,
// whether the block is new or holds leftovers of removed elements.
TEST_F(SPtrArrayTest, SlotsEnteringUnwrittenReadNull) {
  SPtrArray a;
  a.SetAtGrow(5, P(1));
  EXPECT_EQ(Elements(a), (std::vector<void*>{nullptr, nullptr, nullptr, nullptr, nullptr, P(1)}));

  SPtrArray b;
  Fill(b, {0, 1, 2});
  b.RemoveAt(2, 1);
  b.SetAtGrow(3, P(3));  // slot 2 held P(2) before the removal
  EXPECT_EQ(Elements(b), (std::vector<void*>{P(0), P(1), nullptr, P(3)}));

  b.SetAtGrow(1, P(5));  // within the count: overwrites
  EXPECT_EQ(b.GetAt(1), P(5));
  EXPECT_EQ(b.GetSize(), 4);
}

TEST_F(SPtrArrayTest, ElementAccessAndSetAt) {
  SPtrArray a;
  Fill(a, {0, 1, 2});
  a.SetAt(0, P(4));
  a.ElementAt(1) = P(5);
  a[2] = P(6);
  const SPtrArray& c = a;
  EXPECT_EQ(c[0], P(4));
  EXPECT_EQ(c.GetAt(1), P(5));
  EXPECT_EQ(c.GetData()[2], P(6));
  EXPECT_EQ(a.GetRawData(), a.GetData());
}

struct InsertCase {
  const char* name;
  int at, count;            // InsertAt(at, P(7), count) on [0, 1, 2]
  std::vector<int> expect;  // -1 for null, 7 for the inserted pointer
};

class SPtrArrayInsertTest : public ::testing::TestWithParam<InsertCase> {};

TEST_P(SPtrArrayInsertTest, InsertAt) {
  const InsertCase& c = GetParam();
  SPtrArray a;
  Fill(a, {0, 1, 2});
  a.InsertAt(c.at, P(7), c.count);
  std::vector<void*> want;
  for (int i : c.expect) want.push_back(i < 0 ? nullptr : P(i));
  EXPECT_EQ(Elements(a), want);
  ExpectInvariants(a);
}

// Inserting past the count fills the gap with nulls: index 5 on three elements leaves slots 3 and
// 4 null and the count at 6. The two INT_MAX rows would need a count above the int range, so they
// must change nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, SPtrArrayInsertTest,
    ::testing::Values(InsertCase{"Middle", 1, 2, {0, 7, 7, 1, 2}}, InsertCase{"Front", 0, 1, {7, 0, 1, 2}},
                      InsertCase{"AtCount", 3, 2, {0, 1, 2, 7, 7}},
                      InsertCase{"BeyondCount", 5, 1, {0, 1, 2, -1, -1, 7}}, InsertCase{"NoCopies", 1, 0, {0, 1, 2}},
                      InsertCase{"NegativeIndex", -1, 1, {0, 1, 2}}, InsertCase{"NegativeCount", 1, -2, {0, 1, 2}},
                      InsertCase{"CountWouldOverflow", 1, INT_MAX, {0, 1, 2}},
                      InsertCase{"IndexWouldOverflow", INT_MAX, 1, {0, 1, 2}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SPtrArrayTest, InsertArray) {
  SPtrArray a, other, empty;
  Fill(a, {0, 1, 2});
  Fill(other, {4, 5});
  a.InsertAt(1, &empty);
  a.InsertAt(1, nullptr);
  EXPECT_EQ(a.GetSize(), 3);
  a.InsertAt(1, &other);
  EXPECT_EQ(Elements(a), (std::vector<void*>{P(0), P(4), P(5), P(1), P(2)}));
  EXPECT_EQ(Elements(other), (std::vector<void*>{P(4), P(5)}));
}

// With three elements in a block of ten, the result still fits and no growth is needed. The danger
// is the shift: opening the gap at 1 moves the source's own elements 1 and 2, yet the gap must
// receive the old contents 0, 1, 2.
TEST_F(SPtrArrayTest, InsertArrayIntoItself) {
  const struct {
    int at;
    std::vector<void*> expect;
  } cases[] = {
      {0, {P(0), P(1), P(2), P(0), P(1), P(2)}},
      {1, {P(0), P(0), P(1), P(2), P(1), P(2)}},
      {3, {P(0), P(1), P(2), P(0), P(1), P(2)}},
      {4, {P(0), P(1), P(2), nullptr, P(0), P(1), P(2)}},
  };
  for (const auto& c : cases) {
    SPtrArray a;
    Fill(a, {0, 1, 2});
    a.InsertAt(c.at, &a);
    EXPECT_EQ(Elements(a), c.expect) << "at " << c.at;
  }
}

// A count reaching past the end is cut: (2, 9) removes the two elements from 2 on. An index
// outside the elements or a count below 1 changes nothing. Capacity stays at 10 even when (0, 4)
// empties the array.
TEST_F(SPtrArrayTest, RemoveAt) {
  struct Case {
    int at, n;
    std::vector<int> expect;
  } cases[] = {
      {1, 2, {0, 3}},       {0, 1, {1, 2, 3}},     {3, 1, {0, 1, 2}},     {0, 4, {}},           {2, 9, {0, 1}},
      {4, 1, {0, 1, 2, 3}}, {-1, 1, {0, 1, 2, 3}}, {1, -1, {0, 1, 2, 3}}, {1, 0, {0, 1, 2, 3}},
  };
  for (const Case& c : cases) {
    SPtrArray a;
    Fill(a, {0, 1, 2, 3});
    a.RemoveAt(c.at, c.n);
    std::vector<void*> want;
    for (int i : c.expect) want.push_back(P(i));
    EXPECT_EQ(Elements(a), want) << "RemoveAt(" << c.at << ", " << c.n << ")";
    EXPECT_EQ(a.m_nMaxCount, 10);
  }
}

TEST_F(SPtrArrayTest, AppendAndCopy) {
  SPtrArray a, b, empty;
  EXPECT_EQ(a.Append(empty), 0);
  EXPECT_EQ(a.m_ppItems, nullptr);
  a.Copy(empty);
  EXPECT_EQ(a.m_nMaxCount, 0);

  Fill(a, {0, 1});
  Fill(b, {2, 3, 4});
  // Append returns the index of the first element added, which is the old count.
  EXPECT_EQ(a.Append(b), 2);
  EXPECT_EQ(Elements(a), (std::vector<void*>{P(0), P(1), P(2), P(3), P(4)}));
  // The array as its own source: five elements become ten, which just fills the capacity of 10.
  EXPECT_EQ(a.Append(a), 5);
  EXPECT_EQ(a.GetSize(), 10);
  EXPECT_EQ(a.GetAt(9), P(4));

  a.Copy(b);
  EXPECT_EQ(Elements(a), Elements(b));
  a.SetAtGrow(4, P(5));  // the slot behind the copy held an old element
  EXPECT_EQ(a.GetAt(3), nullptr);
  // Must leave the elements in place; freeing or clearing the target first would lose the source.
  a.Copy(a);
  EXPECT_EQ(a.GetSize(), 5);
  a.Copy(empty);
  EXPECT_EQ(a.m_ppItems, nullptr);
}

// FreeExtra cuts the capacity to the count, and with no elements the block goes entirely.
TEST_F(SPtrArrayTest, FreeExtra) {
  SPtrArray a;
  a.SetSize(10);
  a.FreeExtra();
  EXPECT_EQ(a.m_ppItems, nullptr);
  EXPECT_EQ(a.m_nMaxCount, 0);

  Fill(a, {0, 1, 2});
  a.FreeExtra();
  EXPECT_EQ(a.m_nMaxCount, 3);
  EXPECT_EQ(Elements(a), (std::vector<void*>{P(0), P(1), P(2)}));
  a.Add(P(3));  // full again: grows by the minimum step
  EXPECT_EQ(a.m_nMaxCount, 7);
}

TEST_F(SPtrArrayTest, DropDataForgetsStorage) {
  SPtrArray a;
  a.SetSizeInit(40, 8);
  Fill(a, {0, 1});
  // Has to be fetched before DropData, which forgets the block without freeing it and puts both
  // settings back to their defaults.
  void** taken = a.GetRawData();
  a.DropData();
  EXPECT_EQ(a.m_ppItems, nullptr);
  EXPECT_EQ(a.m_nCount, 0);
  EXPECT_EQ(a.m_nMaxCount, 0);
  EXPECT_EQ(a.m_nGrowBy, 0);
  EXPECT_EQ(a.m_nInitCount, 10);
  EXPECT_EQ(taken[1], P(1));
  karvel::platform::HeapFree(taken);  // the taker owns it now
}

TEST_F(SPtrArrayTest, GetPtrIndexFindsTheFirst) {
  SPtrArray a;
  EXPECT_EQ(a.GetPtrIndex(P(0)), -1);
  Fill(a, {0, 1, 2, 1});
  EXPECT_EQ(a.GetPtrIndex(P(1)), 1);
  EXPECT_EQ(a.GetPtrIndex(P(3)), -1);
  EXPECT_EQ(a.GetPtrIndex(nullptr), -1);
}

TEST_F(SPtrArrayTest, SortAndSortInto) {
  SPtrArray a;
  Fill(a, {0, 1, 2, 3, 4});  // values 50 10 40 20 30
  const std::vector<void*> source = Elements(a);
  const std::vector<void*> sorted{P(1), P(3), P(4), P(2), P(0)};

  SPtrArray target;
  Fill(target, {5, 6, 7});
  // The counts differ, 3 against 5, so the target ends up with exactly 5 slots and a grow step of
  // 5, both equal to the source's count.
  a.SortInto(CompareByValue, &target);
  EXPECT_EQ(Elements(target), sorted);
  EXPECT_EQ(Elements(a), source);
  EXPECT_EQ(target.m_nGrowBy, 5);
  EXPECT_EQ(target.m_nMaxCount, 5);

  // Equal counts: the target keeps its storage and settings.
  void** storage = target.GetData();
  a.SortInto(CompareByValue, &target);
  EXPECT_EQ(target.GetData(), storage);
  EXPECT_EQ(Elements(target), sorted);

  a.Sort(CompareByValue);
  EXPECT_EQ(Elements(a), sorted);
}

TEST_F(SPtrArrayTest, SortIntoSmallSources) {
  SPtrArray one, empty, target;
  one.Add(P(2));
  Fill(target, {0, 1, 3});
  one.SortInto(CompareByValue, &target);
  EXPECT_EQ(Elements(target), (std::vector<void*>{P(2)}));
  EXPECT_EQ(target.m_nGrowBy, 1);
  EXPECT_EQ(target.m_nMaxCount, 1);

  empty.SortInto(CompareByValue, &target);
  EXPECT_EQ(target.GetSize(), 0);
  EXPECT_EQ(target.m_ppItems, nullptr);
  empty.SortInto(CompareByValue, nullptr);  // nothing happens

  one.Sort(CompareByValue);
  EXPECT_EQ(one.GetAt(0), P(2));
}

TEST_F(SPtrArrayTest, FailedGrowthLeavesTheArrayUnchanged) {
  using karvel::platform::ScopedAllocationFailure;
  SPtrArray a;
  {
    ScopedAllocationFailure fail(1);
    EXPECT_EQ(a.Add(P(0)), -1);
  }
  EXPECT_EQ(a.m_ppItems, nullptr);
  EXPECT_EQ(a.GetSize(), 0);
  {
    ScopedAllocationFailure fail(1);
    EXPECT_EQ(a.SetSize(30), -1);
  }
  // The failed request for 30 must not have raised the initial count.
  EXPECT_EQ(a.m_nInitCount, 10);

  for (int i = 0; i < 10; ++i) a.Add(P(i % 8));
  void** storage = a.GetData();
  const std::vector<void*> before = Elements(a);
  SPtrArray other;
  // Eleven elements, one more than a has room for, so that Copy needs a new block too.
  Fill(other, {1, 2, 3, 4, 5, 6, 0, 1, 2, 3, 4});

  {
    // Sticky, so that each growing call in this scope meets a failure and not just the first.
    ScopedAllocationFailure fail(1, /*sticky=*/true);
    EXPECT_EQ(a.Add(P(1)), -1);
    a.SetAtGrow(10, P(1));
    a.InsertAt(2, P(1), 1);
    a.InsertAt(2, &other);
    EXPECT_EQ(a.Append(other), -1);
    // Copy has to get its new block before it lets go of the old one, or the elements would be
    // lost here.
    a.Copy(other);
    EXPECT_EQ(a.GetData(), storage);
    EXPECT_EQ(a.m_nMaxCount, 10);
    EXPECT_EQ(Elements(a), before);
    SPtrArray target;
    a.SortInto(CompareByValue, &target);
    EXPECT_EQ(target.GetSize(), 0);
    a.FreeExtra();  // nothing to free: no allocation needed
  }
  EXPECT_EQ(a.Add(P(1)), 10);
  EXPECT_EQ(a.m_nMaxCount, 14);
}

TEST_F(SPtrArrayTest, CountsBeyond32BitsAreRefused) {
  // An array that claims the largest count: growing it must fail before any
  // allocation or write.
  SPtrArray a;
  // Allocates the initial 10 slots, far fewer than the count claimed next, so a write near the
  // claimed end would leave the block.
  a.SetSize(1);
  a.m_nCount = a.m_nMaxCount = INT_MAX;
  SPtrArray one;
  one.Add(P(0));
  EXPECT_EQ(a.Add(P(1)), -1);
  EXPECT_EQ(a.Append(one), -1);
  a.SetAtGrow(INT_MAX, P(1));
  a.InsertAt(0, P(1), 1);
  a.InsertAt(1, &one);
  EXPECT_EQ(a.GetSize(), INT_MAX);
  EXPECT_EQ(a.GetAt(0), nullptr);
  a.m_nCount = 0;
  a.m_nMaxCount = 10;  // what SetSize(1) really allocated, for the destructor

  SPtrArray b;
  // Index INT_MAX needs a count of INT_MAX + 1, which an int can't hold.
  b.SetAtGrow(INT_MAX, P(1));
  b.SetAtGrow(-1, P(1));
  EXPECT_EQ(b.GetSize(), 0);
  EXPECT_EQ(b.m_ppItems, nullptr);
}

// Members handed the array's own elements or the array itself, with ten
// elements filling the first allocation: each call gives what it gives with
// a copy of the array as its source.
TEST_F(SPtrArrayTest, MembersTakeTheArraysOwnElementsAtTheGrowthBoundary) {
  const struct {
    const char* what;
    std::function<void(SPtrArray& a, SPtrArray& src)> call;
  } cases[] = {
      {"Add", [](SPtrArray& a, SPtrArray& src) { a.Add(src.GetAt(9)); }},
      {"SetAtGrow", [](SPtrArray& a, SPtrArray& src) { a.SetAtGrow(15, src.GetAt(0)); }},
      {"InsertAt copies", [](SPtrArray& a, SPtrArray& src) { a.InsertAt(0, src.GetAt(9), 3); }},
      {"InsertAt the front", [](SPtrArray& a, SPtrArray& src) { a.InsertAt(0, &src); }},
      {"InsertAt the middle", [](SPtrArray& a, SPtrArray& src) { a.InsertAt(4, &src); }},
      {"InsertAt the end", [](SPtrArray& a, SPtrArray& src) { a.InsertAt(10, &src); }},
      {"InsertAt beyond the end", [](SPtrArray& a, SPtrArray& src) { a.InsertAt(12, &src); }},
      {"Append", [](SPtrArray& a, SPtrArray& src) { a.Append(src); }},
      {"Copy", [](SPtrArray& a, SPtrArray& src) { a.Copy(src); }},
      {"SortInto", [](SPtrArray& a, SPtrArray& src) { src.SortInto(CompareByValue, &a); }},
  };
  for (const auto& c : cases) {
    SPtrArray a, twin, copy;
    // The three arrays start out equal. The repeated pointers 0 and 1 sort next to themselves, so
    // the order among equals can't make results differ.
    for (SPtrArray* x : {&a, &twin, &copy}) Fill(*x, {0, 1, 2, 3, 4, 5, 6, 7, 0, 1});
    ASSERT_EQ(a.m_nMaxCount, 10);
    // The separate copy as source gives the expected outcome; the next call passes a as both
    // target and source.
    c.call(twin, copy);
    c.call(a, a);
    EXPECT_EQ(Elements(a), Elements(twin)) << c.what;
    ExpectInvariants(a);
  }
}

}  // namespace
