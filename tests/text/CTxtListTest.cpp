#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

#include "karvel/platform/Memory.h"
#include "karvel/platform/Seams.h"
#include "karvel/text/CTxtList.h"

using karvel::CTxtList;

namespace {

// Adds `key` where FindRange says, keeping the list in its order.
void AddSorted(CTxtList& list, const std::string& key) {
  int at = 0;
  // FindRange sets the position for a match as well as for a miss, so duplicates and case variants
  // are inserted next to their equals.
  list.FindRange(key.c_str(), &at);
  list.Add(key.c_str(), at);
}

// A list with the given settings holding `keys` in the order given.
void FillList(CTxtList& list, int keyLen, int incKeys, int initKeys, std::initializer_list<const char*> keys) {
  list.SetInit(keyLen, incKeys, initKeys);
  for (const char* k : keys) list.Add(k, -1);
}

// Compares without regard to case, counting the end of a string as 0, so "ab" sorts before "abc".
// The cast to unsigned char is needed because std::tolower is undefined for negative values other
// than EOF.
int LowerCompare(const std::string& a, const std::string& b) {
  for (std::size_t i = 0;; ++i) {
    const int ca = i < a.size() ? std::tolower(static_cast<unsigned char>(a[i])) : 0;
    const int cb = i < b.size() ? std::tolower(static_cast<unsigned char>(b[i])) : 0;
    if (ca != cb || !ca) return ca - cb;
  }
}

TEST(CTxtList, AddStoresTrimmedCutKeys) {
  CTxtList list;
  EXPECT_EQ(list.m_nKeyLen, 60);
  EXPECT_EQ(list.m_nIncKeys, 1000);
  char key[] = " \tbeta \t";
  EXPECT_EQ(list.Add(key, -1), 1);
  EXPECT_STREQ(key, " \tbeta \t");  // the caller's text is not changed
  EXPECT_EQ(list.m_nMaxKeys, 1000);
  EXPECT_EQ(list.Add("alpha", 0), 2);
  EXPECT_EQ(list.Add("gamma", 2), 3);  // index equal to the count appends
  // A null key is stored as an empty one, and an index past the count appends. Add returns the new
  // count, not the position.
  EXPECT_EQ(list.Add(nullptr, 99), 4);
  EXPECT_STREQ(list.GetAt(0), "alpha");
  EXPECT_STREQ(list.GetAt(1), "beta");
  EXPECT_STREQ(list.GetAt(2), "gamma");
  EXPECT_STREQ(list.GetAt(3), "");
  EXPECT_EQ(list.GetAt(4), nullptr);
  EXPECT_EQ(list.GetAt(-1), nullptr);

  // One byte of the 60-byte slot is kept for the terminating zero, so 59 of the 70 characters
  // remain.
  const std::string longKey(70, 'k');
  list.Add(longKey.c_str(), -1);
  EXPECT_EQ(std::string(list.GetAt(4)), std::string(59, 'k'));
  // Slots are padded with zero bytes to their end, and so is the rest.
  const char* slot = list.GetAt(1);
  for (int i = 4; i < 60; ++i) EXPECT_EQ(slot[i], 0);
  for (int i = 5 * 60; i < 1000 * 60; ++i) ASSERT_EQ(list.m_pKeys[i], 0);
}

TEST(CTxtList, GrowthFollowsTheSettings) {
  CTxtList list;
  // With no initial count set, the first block takes the increment of 1000 slots; the 1001st key
  // adds another 1000.
  for (int i = 0; i < 1001; ++i) list.Add("k", -1);
  EXPECT_EQ(list.m_nMaxKeys, 2000);
  EXPECT_STREQ(list.GetAt(1000), "k");

  CTxtList set;
  // The first block has the initial 10 slots, and the eleventh key adds the increment: 10 + 50 =
  // 60.
  set.SetInit(20, 50, 10);
  set.Add("a", -1);
  EXPECT_EQ(set.m_nMaxKeys, 10);
  for (int i = 0; i < 10; ++i) set.Add("b", -1);
  EXPECT_EQ(set.m_nMaxKeys, 60);
  // Release clears the initial count but keeps slot length and increment, so the next Add
  // allocates 50 slots instead of 10.
  set.Release();
  EXPECT_EQ(set.m_nNumKeys, 0);
  EXPECT_EQ(set.m_nInitKeys, 0);
  EXPECT_EQ(set.m_nKeyLen, 20);
  set.Add("c", -1);
  EXPECT_EQ(set.m_nMaxKeys, 50);

  // Unusable settings are raised to the least workable ones; the slot
  // length of a list that holds keys stays.
  CTxtList odd;
  // The slot length becomes 2, one character and its terminator, which is why "xyz" is stored as
  // "x".
  odd.SetInit(0, 0, -5);
  EXPECT_EQ(odd.Add("xyz", -1), 1);
  EXPECT_STREQ(odd.GetAt(0), "x");
  odd.SetInit(40, 1, 0);
  EXPECT_EQ(odd.m_nKeyLen, 2);
  EXPECT_EQ(odd.Add("y", -1), 2);
}

TEST(CTxtList, FailedGrowthKeepsTheKeys) {
  CTxtList list;
  // Two keys fill the two slots, so the third Add must allocate and meets the forced failure.
  FillList(list, 8, 2, 2, {"a", "b"});
  testing::internal::CaptureStderr();
  {
    karvel::platform::ScopedAllocationFailure fail(1);
    EXPECT_EQ(list.Add("c", -1), -1);
  }
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find(": Out of memory"), std::string::npos);
  EXPECT_EQ(err.back(), 'y');  // no line end
  EXPECT_EQ(list.m_nNumKeys, 2);
  EXPECT_STREQ(list.GetAt(1), "b");
  EXPECT_EQ(list.Add("c", -1), 3);
}

TEST(CTxtList, CopiesAreDeep) {
  CTxtList a;
  FillList(a, 10, 5, 0, {"one", "two"});
  CTxtList b;
  b = a;
  CTxtList c(a);
  ASSERT_NE(b.m_pKeys, a.m_pKeys);
  ASSERT_NE(c.m_pKeys, a.m_pKeys);
  EXPECT_EQ(b.m_nKeyLen, 10);
  EXPECT_EQ(b.m_nNumKeys, 2);
  EXPECT_EQ(b.m_nMaxKeys, 5);
  std::strcpy(a.GetAt(0), "six");
  EXPECT_STREQ(b.GetAt(0), "one");
  EXPECT_STREQ(c.GetAt(1), "two");
  // Self-assignment must not release the block before its keys are copied.
  const CTxtList& same = b;
  b = same;
  EXPECT_STREQ(b.GetAt(1), "two");
  CTxtList empty;
  b = empty;
  EXPECT_EQ(b.m_pKeys, nullptr);
  EXPECT_EQ(b.m_nNumKeys, 0);
}

TEST(CTxtList, FindRangeAndFind) {
  CTxtList list;
  // The odd start value proves that FindRange writes the position even for an empty list.
  int at = -7;
  EXPECT_EQ(list.FindRange("x", &at), 0);
  EXPECT_EQ(at, 0);
  EXPECT_EQ(list.Find("x"), -1);
  list.Add("ABC", -1);
  EXPECT_EQ(list.FindRange("abc", &at), 1);
  EXPECT_EQ(at, 0);
  EXPECT_EQ(list.Find("abc"), -1);  // case counts
  EXPECT_EQ(list.Find("ABC"), 0);
  EXPECT_EQ(list.FindRange("zzz", &at), 0);
  EXPECT_EQ(at, 1);
  EXPECT_EQ(list.FindRange("abc", nullptr), 1);
  EXPECT_EQ(list.Find(nullptr), -1);
}

// In lists long enough for the coarse phase, every key held is found by
// both searches, and every missing key gets the insertion position that
// keeps the order.
TEST(CTxtList, SearchesAgreeWithTheListOrder) {
  std::mt19937 rng(7);
  for (const int n : {99, 100, 101, 150, 437, 1000, 5003}) {
    std::vector<std::string> keys;
    std::uniform_int_distribution<int> letter(0, 51);
    while (static_cast<int>(keys.size()) < n) {
      std::string k;
      for (int len = 1 + static_cast<int>(rng() % 6); len > 0; --len) {
        // Values 0 to 25 give lower case and 26 to 51 upper case; 27, for example, gives 'B'.
        const int l = letter(rng);
        k += static_cast<char>(l < 26 ? 'a' + l : 'A' + l - 26);
      }
      if (k.size() > 1 && rng() % 5 == 0) k[1] = '_';  // '_' lies between the letter cases
      keys.push_back(k);
    }
    CTxtList list;
    for (const auto& k : keys) AddSorted(list, k);
    ASSERT_EQ(list.m_nNumKeys, n);
    for (int i = 1; i < n; ++i) ASSERT_LE(LowerCompare(list.GetAt(i - 1), list.GetAt(i)), 0) << n;
    for (const auto& k : keys) {
      int at = -1;
      ASSERT_EQ(list.FindRange(k.c_str(), &at), 1) << k << " in " << n;
      // The match may be a case variant of the key, so only caseless equality is required here.
      // Find must still reach the exact spelling, and it returns 0 for a held key whatever its
      // position.
      ASSERT_EQ(LowerCompare(list.GetAt(at), k), 0);
      ASSERT_EQ(list.Find(k.c_str()), 0) << k << " in " << n;
    }
    // The probes include both ends of the order: "" sorts before the generated keys and "~~~~"
    // after them. A probe that happens to be held is skipped.
    for (const char* missing : {"", "0", "~~~~", "a_", "Zz_"}) {
      int at = -1;
      if (list.FindRange(missing, &at) == 1) continue;
      ASSERT_GE(at, 0);
      ASSERT_LE(at, n);
      if (at > 0) {
        ASSERT_LT(LowerCompare(list.GetAt(at - 1), missing), 0) << missing;
      }
      if (at < n) {
        ASSERT_GT(LowerCompare(list.GetAt(at), missing), 0) << missing;
      }
    }
  }
}

// Add handed one of the list's own slots, with the block full: the copy is
// taken before the block grows (and before the keys behind the index move).
TEST(CTxtList, AddTakesTheListsOwnKeysAtTheGrowthBoundary) {
  const struct {
    int from, at;
    std::vector<std::string> want;
  } cases[] = {
      {3, -1, {"a", "b", "c", "d", "d"}},
      {0, -1, {"a", "b", "c", "d", "a"}},
      {3, 0, {"d", "a", "b", "c", "d"}},
      {1, 2, {"a", "b", "b", "c", "d"}},
  };
  for (const auto& c : cases) {
    CTxtList list;
    FillList(list, 8, 4, 4, {"a", "b", "c", "d"});
    ASSERT_EQ(list.m_nMaxKeys, 4);
    EXPECT_EQ(list.Add(list.GetAt(c.from), c.at), 5);
    std::vector<std::string> keys;
    for (int i = 0; i < list.m_nNumKeys; ++i) keys.emplace_back(list.GetAt(i));
    EXPECT_EQ(keys, c.want) << c.from << " at " << c.at;
  }
}

}  // namespace
