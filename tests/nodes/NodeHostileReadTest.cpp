// Markup built to make a tag reader slow or deep: it is read in one pass,
// pairs what it should and refuses nesting and sizes past the documented bounds.
#include <gtest/gtest.h>

#include <string>

#include "karvel/nodes/RootPlainNode.h"

namespace karvel {
namespace {

std::string Repeat(const std::string& s, int n) {
  std::string out;
  out.reserve(s.size() * static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

TEST(NodeHostileReadTest, UnmatchedClosingTagsStayUnpaired) {
  const int n = 200000;
  RootPlainNode tree;
  CTxt msg;
  ASSERT_EQ(tree.LoadHTM((Repeat("</a>", n) + "<a>x</A>" + Repeat("</b>", n)).c_str(), msg), 2 * n + 2);
  for (unsigned long id : {1ul, 2ul, static_cast<unsigned long>(n)}) EXPECT_EQ(tree.GetNode(id)->GetParentID(), 0u);
  EXPECT_EQ(tree.GetNode(n + 1)->GetParentID(), static_cast<unsigned long>(n + 2));
  EXPECT_EQ(tree.GetNode(n + 2)->GetParentID(), static_cast<unsigned long>(n + 1));
  EXPECT_EQ(tree.GetNode(2 * n + 2)->GetParentID(), 0u);
  // An unpaired "/a" is itself the partner of a later "//a".
  ASSERT_EQ(tree.LoadHTM("</a><//a>", msg), 2);
  EXPECT_EQ(tree.GetNode(1)->GetParentID(), 2u);
}

TEST(NodeHostileReadTest, GreaterThanInTextPairsATagOnce) {
  RootPlainNode tree;
  CTxt msg;
  ASSERT_EQ(tree.LoadHTM("<a>1<a>2</a> > 3 >", msg), 3);
  EXPECT_EQ(tree.GetNode(1)->GetParentID(), 0u);
  EXPECT_EQ(tree.GetNode(2)->GetParentID(), 3u);
  EXPECT_EQ(tree.GetNode(3)->GetParentID(), 2u);
  EXPECT_STREQ(tree.GetNode(3)->GetContent(), "  3 ");
}

TEST(NodeHostileReadTest, StrayQuoteEarlyInALargeText) {
  const int n = 100000;
  const std::string body = Repeat("<item k=\"v\" w=\"x y\">text</item>\r\n", n);
  RootPlainNode tree;
  CTxt msg;
  ASSERT_EQ(tree.LoadHTM(("<top>\"" + body + "</top>").c_str(), msg), 2 * n + 2);
  // With the quote flag turned, quotes close where they used to open.
  const PlainNode* item = tree.GetNode(2);
  ASSERT_EQ(item->GetNumAttr(), 2);
  EXPECT_STREQ(item->m_arrAttr.GetAt(0)->m_txtValue, "v w=");
  EXPECT_STREQ(item->m_arrAttr.GetAt(1)->m_txtName, "xy");
  EXPECT_EQ(item->GetParentID(), 3u);
  EXPECT_EQ(tree.GetNode(1)->GetParentID(), static_cast<unsigned long>(2 * n + 2));
  // An opening quote that is never closed takes the rest of the text as a value.
  const std::string plain = Repeat("<item>text</item>\r\n", n);
  ASSERT_EQ(tree.LoadHTM(("<top k=\"" + plain).c_str(), msg), 1);
  EXPECT_EQ(tree.GetNode(1)->m_arrAttr.GetAt(0)->m_txtValue.GetLength(), static_cast<int>(plain.size()));
}

TEST(NodeHostileReadTest, NestingIsBounded) {
  const int depth = 100000;
  RootPlainNode tree;
  CTxt msg;
  ASSERT_EQ(tree.LoadHTM((Repeat("<a>", depth) + Repeat("</a>", depth)).c_str(), msg), 2 * depth);
  for (unsigned long id : {1ul, 50000ul, static_cast<unsigned long>(depth)})
    EXPECT_EQ(tree.GetNode(id)->GetParentID(), 2ul * depth + 1 - id);

  // Tags that are never closed nest nothing, however many they are.
  const int flat = 1000001;
  msg.Empty();
  ASSERT_EQ(tree.LoadHTM(Repeat("<br>", flat).c_str(), msg), flat);
  EXPECT_TRUE(msg.IsEmpty()) << msg;

  // Each bound is on what its message names.
  const int deep = RootPlainNode::kMaxDepth + 1;
  struct Case {
    std::string text;
    const char* message;
  } cases[] = {
      {Repeat("<a>", deep) + Repeat("</a>", deep), "nested more than 1000000 elements deep at offset 3000000;"},
      {std::string(static_cast<std::size_t>(RootPlainNode::kMaxNodes) + 1, '<'),
       "of 20000001 nodes, more than the 20000000 nodes a tree is read with"},
  };
  for (const Case& c : cases) {
    msg.Empty();
    EXPECT_EQ(tree.LoadHTM(c.text.c_str(), msg), -2) << c.message;
    EXPECT_EQ(tree.GetNumNode(), 0);
    EXPECT_NE(std::string(msg).find(c.message), std::string::npos) << msg;
  }
}

}  // namespace
}  // namespace karvel
