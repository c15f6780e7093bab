/*
 * Pins down how the compat object, array and string classes answer ordinary and extreme arguments.
 * The typed array is run over both untyped bases with the same calls, which must give the same
 * contents. Much of the input sits at the edges: null text, negative or too large positions, and
 * arguments that point into the object being changed.
 */
#include <gtest/gtest.h>

#include <string>
#include <type_traits>

#include "karvel/compat/CObject.h"
#include "karvel/compat/CPtrArray.h"
#include "karvel/compat/CString.h"
#include "karvel/compat/CStringArray.h"
#include "karvel/compat/CTypedPtrArray.h"
#include "karvel/text/SPtrArray.h"

namespace karvel {
namespace {

struct Item {
  int n;
};

TEST(StandInObject, RuntimeClassChain) {
  CPtrArray ptrs;
  CStringArray strs;
  EXPECT_STREQ(ptrs.GetRuntimeClass()->m_lpszClassName, "CPtrArray");
  EXPECT_STREQ(strs.GetRuntimeClass()->m_lpszClassName, "CStringArray");
  EXPECT_TRUE(strs.IsKindOf(KARVEL_RUNTIME_CLASS(CObject)));
  EXPECT_FALSE(strs.IsKindOf(KARVEL_RUNTIME_CLASS(CPtrArray)));
  // A null class matches nothing, although the chain itself ends in null above CObject.
  EXPECT_FALSE(strs.IsKindOf(nullptr));
  EXPECT_EQ(KARVEL_RUNTIME_CLASS(CObject)->m_pBaseClass, nullptr);
  EXPECT_FALSE(KARVEL_RUNTIME_CLASS(CObject)->IsDerivedFrom(KARVEL_RUNTIME_CLASS(SPtrArray)));

  // The base operations do nothing and are reached through the base.
  const CObject& base = ptrs;
  CArchive ar;
  CDumpContext dc;
  ptrs.Serialize(ar);
  base.AssertValid();
  base.Dump(dc);
  EXPECT_EQ(base.GetRuntimeClass(), KARVEL_RUNTIME_CLASS(CPtrArray));
  static_assert(!std::is_copy_constructible_v<CStringArray>);
}

TEST(StandInTypedPtrArray, CastsOverEitherBase) {
  Item a{1}, b{2}, c{3};
  CTypedPtrArray<SPtrArray, Item*> s;
  CTypedPtrArray<CPtrArray, Item*> p;
  for (auto add : {&a, &b}) {
    EXPECT_EQ(s.Add(add), p.Add(add));
  }
  s.InsertAt(1, &c);
  p.InsertAt(1, &c);
  // Both arrays hold a, c, b here; replacing index 0 makes them b, c, b.
  s[0] = &b;
  p.ElementAt(0) = &b;
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(s.GetAt(i), p[i]) << i;
  }
  EXPECT_EQ(s.GetAt(1)->n, 3);
  EXPECT_EQ(s.GetData()[2]->n, 2);
  EXPECT_EQ(s.GetRuntimeClass(), KARVEL_RUNTIME_CLASS(SPtrArray));

  CTypedPtrArray<SPtrArray, Item*> more;
  more.Copy(s);
  // Append returns the index of the first element added, 3. Inserting s at the front then makes
  // nine elements, and removing eight leaves the last b.
  EXPECT_EQ(more.Append(s), 3);
  more.InsertAt(0, &s);
  EXPECT_EQ(more.GetSize(), 9);
  more.RemoveAt(0, 8);
  EXPECT_EQ(more[0], &b);
  s.RemoveAll();
  EXPECT_EQ(s.GetSize(), 0);
}

TEST(StandInPtrArray, SetSizeSetsTheCount) {
  CPtrArray a;
  int x = 0;
  a.SetAtGrow(2, &x);
  EXPECT_EQ(a.GetSize(), 3);
  EXPECT_EQ(a.GetAt(0), nullptr);
  a.SetSize(1);
  EXPECT_EQ(a.GetUpperBound(), 0);
  // After these three calls with a negative or too large argument the array is empty.
  a.SetSize(-1);
  a.RemoveAt(-1);
  a.RemoveAt(0, 5);
  EXPECT_TRUE(a.IsEmpty());
  a.InsertAt(2, &x, 2);
  EXPECT_EQ(a.GetSize(), 4);
  EXPECT_EQ(a[1], nullptr);
  EXPECT_EQ(a[3], &x);
  // Inserts the array into itself: null, null, &x, &x becomes null, null, null, &x, &x, null, &x,
  // &x. The source has to be read as it was before its elements shift.
  a.InsertAt(1, &a);
  EXPECT_EQ(a.GetSize(), 8);
  EXPECT_EQ(a[3], &x);
}

TEST(StandInStringArray, AddSetRemove) {
  CStringArray arr;
  EXPECT_EQ(arr.Add("one"), 0);
  EXPECT_EQ(arr.Add(CString("two")), 1);
  EXPECT_EQ(arr.Add(nullptr), 2);
  arr.SetAt(2, "three");
  arr[0] += "!";
  EXPECT_EQ(arr.GetAt(0), "one!");
  EXPECT_EQ(arr.GetSize(), 3);
  arr.Add(arr[1]);  // an element of the array itself
  // The argument refers to an element of arr, which may move when the array grows, so its text
  // must be taken first. The result is two, one!, two, three, two.
  arr.InsertAt(0, arr.GetAt(3));
  EXPECT_EQ(arr[0], "two");
  arr.RemoveAt(0, 2);
  EXPECT_EQ(arr.GetAt(0), "two");
  arr.SetAtGrow(4, "five");
  EXPECT_TRUE(arr.GetAt(3).IsEmpty());
  arr.RemoveAll();
  EXPECT_EQ(arr.GetSize(), 0);
}

TEST(StandInString, ValueOperations) {
  CString s("Kar");
  const CString copy = s;
  s += "vel";
  s += '!';
  EXPECT_EQ(s, "Karvel!");
  EXPECT_EQ(copy, "Kar");
  EXPECT_TRUE("Kar" == copy);
  EXPECT_NE(s, copy);
  EXPECT_TRUE(copy < s);
  EXPECT_TRUE(CString("a") < "b");
  EXPECT_EQ(copy + "-" + copy + '.', "Kar-Kar.");
  EXPECT_EQ("<" + copy, "<Kar");
  EXPECT_EQ(CString(nullptr), "");
  EXPECT_EQ(CString("abcdef", 3), "abc");
  EXPECT_EQ(CString("ab", 10), "ab");
  EXPECT_EQ(CString('x', 3), "xxx");
  EXPECT_STREQ(static_cast<const char*>(CString()), "");
  s.Empty();
  EXPECT_TRUE(s.IsEmpty());
  s = "self";
  s = static_cast<const char*>(s) + 1;  // assignment from its own text
  EXPECT_EQ(s, "elf");
}

TEST(StandInString, SubstringsAndSearch) {
  const CString s("Hello, world");
  // Arguments out of range are clipped: a negative count gives nothing, and Mid(-3, 2) starts at 0
  // but keeps its count, giving He.
  const struct {
    CString got;
    const char* want;
  } cases[] = {
      {s.Left(5), "Hello"},          {s.Left(-2), ""},  {s.Left(99), "Hello, world"}, {s.Right(5), "world"},
      {s.Right(99), "Hello, world"}, {s.Right(-1), ""}, {s.Mid(7), "world"},          {s.Mid(7, 2), "wo"},
      {s.Mid(-3, 2), "He"},          {s.Mid(50), ""},   {s.Mid(10, 9), "ld"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
  EXPECT_EQ(s.Find('o'), 4);
  EXPECT_EQ(s.Find('o', 5), 8);
  EXPECT_EQ(s.Find('q'), -1);
  EXPECT_EQ(s.Find("world"), 7);
  EXPECT_EQ(s.Find("o", 99), -1);
  // Null counts as empty text, which is found at the start.
  EXPECT_EQ(s.Find(nullptr), 0);
  EXPECT_EQ(s.ReverseFind('o'), 8);
}

TEST(StandInString, CaseTrimCompare) {
  CString s("  M\xE4rz Abc \t\n");
  s.TrimLeft();
  s.TrimRight();
  EXPECT_EQ(s, "M\xE4rz Abc");
  // The ASCII letters change case, while the byte E4 is left alone.
  s.MakeUpper();
  EXPECT_EQ(s, "M\xE4RZ ABC");
  s.MakeLower();
  EXPECT_EQ(s, "m\xE4rz abc");
  CString x("xxabxx");
  x.TrimLeft('x');
  x.TrimRight('x');
  EXPECT_EQ(x, "ab");
  CString all("xxx");
  all.TrimRight('x');
  EXPECT_TRUE(all.IsEmpty());

  EXPECT_EQ(CString("abc").CompareNoCase("ABC"), 0);
  EXPECT_LT(CString("abc").CompareNoCase("ABD"), 0);
  EXPECT_GT(CString("abc").CompareNoCase("AB"), 0);
  // '_' is 95, between 'A' (65) and 'a' (97), so the sign of the result shows which case is
  // compared.
  EXPECT_LT(CString("_").CompareNoCase("a"), 0);     // letters compare as lower case
  EXPECT_GT(CString("\xE4").CompareNoCase("z"), 0);  // bytes are unsigned
  EXPECT_EQ(CString("").Compare(nullptr), 0);
}

TEST(StandInString, BufferAndFormat) {
  CString s("ab");
  // There is room for ten characters and the terminator, hence 11 for snprintf; ReleaseBuffer
  // without a length takes the new length from the terminator.
  char* buf = s.GetBuffer(10);
  std::snprintf(buf, 11, "%s", "0123456789");
  s.ReleaseBuffer();
  EXPECT_EQ(s, "0123456789");
  s.GetBuffer(4);
  s.ReleaseBuffer(3);
  EXPECT_EQ(s, "012");
  // The zero written at index 1 cuts 012 to 0, since -1 measures the text again.
  s.GetBuffer(0)[1] = 0;
  s.ReleaseBuffer(-1);
  EXPECT_EQ(s, "0");
  s.ReleaseBuffer(50);  // cannot grow past the buffer
  EXPECT_EQ(s.GetLength(), 1);

  s.Format("%s-%03d-%.1f", "x", 7, 2.5);
  EXPECT_EQ(s, "x-007-2.5");
  // The arguments point into s itself, so the result has to be finished before the old text is
  // replaced.
  s.Format("%s%s", static_cast<const char*>(s), static_cast<const char*>(s));
  EXPECT_EQ(s, "x-007-2.5x-007-2.5");
  // Long output must not be cut at a fixed buffer size.
  s.Format("%s", std::string(200000, 'a').c_str());
  EXPECT_EQ(s.GetLength(), 200000);
  s.Format(nullptr);
  EXPECT_TRUE(s.IsEmpty());
}

}  // namespace
}  // namespace karvel
