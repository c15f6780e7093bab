/*
 * Checks the node tree itself: numbering, order among children, deletion, walking, searching,
 * sorting, attributes and listings. Nodes sit in one list owned by the tree, where the id is the
 * position counted from 1, and parents refer to children by id. Deleting a node empties its place
 * without moving the others, so an id can go stale, and several tests put such an id back into a
 * child list on purpose. Most tests build their nodes through the fixture and rely on the ids
 * following the order of creation.
 */
#include "karvel/nodes/PlainNode.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "NodeFixture.h"
#include "karvel/nodes/RootPlainNode.h"

namespace karvel {
namespace {

using test::NodeFixture;
using test::ReadAll;

class PlainNodeTest : public NodeFixture {};

TEST_F(PlainNodeTest, AddNodeNumbersNodesInOrderOfCreation) {
  PlainNode& root = tree.m_RootNode;
  for (int i = 0; i < 3; ++i) root.AddNode();
  for (unsigned long id = 1; id <= 3; ++id) {
    PlainNode* node = tree.GetNode(id);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->GetPlainID(), id);
    EXPECT_EQ(node->GetParentID(), 0u);
    // Each AddNode raises the parent's counter and gives the new node its value, so for children
    // of the root node it equals the id here.
    EXPECT_EQ(node->GetNest(), id);
    EXPECT_EQ(node->GetRootPlain(), &tree);
  }
  // Child positions count from 0 while ids count from 1, so position 1 holds node 2.
  EXPECT_EQ(root.GetChild(1), tree.GetNode(2));
  EXPECT_EQ(root.GetChild(3), nullptr);
  EXPECT_EQ(tree.GetNode(0), nullptr);
  EXPECT_EQ(tree.GetNode(4), nullptr);
  // Directly created nodes copy the counter without raising it.
  EXPECT_EQ(tree.AddNodeToRootList(7)->GetNest(), 3u);
  // The parent id is stored as given, although there is no node 7, and no child list gains an
  // entry.
  EXPECT_EQ(tree.GetNode(4)->GetParentID(), 7u);
  EXPECT_EQ(root.GetNumChildren(), 3);
}

TEST_F(PlainNodeTest, InsertChildPlacesAfterOrBeforeAndClampsThePosition) {
  PlainNode* a = tree.m_RootNode.AddNode();
  a->AddNode();           // 2
  a->AddNode();           // 3
  a->InsertChild(0, 0);   // 4 after the first
  a->InsertChild(0, 1);   // 5 before the first
  a->InsertChild(99, 0);  // 6 at the end
  a->InsertChild(-5, 1);  // 7 at the start
  // The list grows from 2,3 to 2,4,3, then 5,2,4,3, then 5,2,4,3,6, and last gets 7 in front.
  // Positions out of range are pulled to the nearest end.
  EXPECT_EQ(ChildIds(a), (std::vector<unsigned long>{7, 5, 2, 4, 3, 6}));
  // Descendants are counted without the node itself: six below a, and seven below the root node,
  // which has a as well.
  EXPECT_EQ(a->GetNumDesc(0), 6);
  EXPECT_EQ(tree.m_RootNode.GetNumDesc(0), 7);
}

// The second argument chooses the side: 0 puts the new node after this one, 1 before it. Each
// refusal returns null and logs its own reason.
TEST_F(PlainNodeTest, InsertSiblingNeedsATreeAndAParentNode) {
  PlainNode* top = tree.m_RootNode.AddNode();
  PlainNode* child = top->AddNode();
  PlainNode* after = child->InsertSibling(0);
  PlainNode* before = child->InsertSibling(1);
  ASSERT_TRUE(after && before);
  EXPECT_EQ(ChildIds(top), (std::vector<unsigned long>{before->GetPlainID(), 2, after->GetPlainID()}));

  PlainNode loose;
  StartLog();
  EXPECT_EQ(top->InsertSibling(0), nullptr);
  EXPECT_EQ(loose.InsertSibling(0), nullptr);
  EXPECT_EQ(loose.AddNode(), nullptr);
  // DeleteChild takes the id out of the list but keeps the node and its parent id. The child can
  // therefore still be used, and finds itself missing from its parent's list.
  top->DeleteChild(child);
  EXPECT_EQ(child->InsertSibling(0), nullptr);
  const std::string log = EndLog();
  EXPECT_NE(log.find("No Parent!"), std::string::npos);
  EXPECT_NE(log.find("Missing m_pRootPlain!"), std::string::npos);
  EXPECT_NE(log.find("Corrupted Child list!"), std::string::npos);
}

// 1 swaps with the previous child, 2 with the next, 3 with the first and 4 with the last. It is an
// exchange, not a shift: moving 2 to the end of 2,3,4 gives 4,3,2 and not 3,4,2. A move past
// either end or an unknown code changes nothing and still returns 0.
TEST_F(PlainNodeTest, MoveChildExchangesEntries) {
  struct Case {
    int how;
    int which;  // index of the moved child in [a, b, c]
    std::vector<unsigned long> order;
  } cases[] = {
      {2, 0, {3, 2, 4}}, {4, 0, {4, 3, 2}}, {1, 0, {2, 3, 4}}, {3, 2, {4, 3, 2}},
      {1, 2, {2, 4, 3}}, {2, 2, {2, 3, 4}}, {9, 1, {2, 3, 4}},
  };
  for (const Case& c : cases) {
    RootPlainNode t;
    t.m_RootNode.SetRootPlain(&t);
    PlainNode* parent = t.m_RootNode.AddNode();
    for (int i = 0; i < 3; ++i) parent->AddNode();
    EXPECT_EQ(t.MoveChild(c.how, t.GetNode(2 + c.which)), 0);
    EXPECT_EQ(ChildIds(parent), c.order) << "how " << c.how << " child " << c.which;
  }
  // Below the root node there is no parent node; a node missing from its
  // parent's children is refused instead of being moved from index -1.
  PlainNode* top = tree.m_RootNode.AddNode();
  PlainNode* child = top->AddNode();
  top->AddNode();
  EXPECT_EQ(tree.MoveChild(2, top), -1);
  top->DeleteChild(child);
  const auto before = ChildIds(top);
  EXPECT_EQ(tree.MoveChild(2, child), -2);
  EXPECT_EQ(tree.MoveChild(1, nullptr), -1);
  EXPECT_EQ(ChildIds(top), before);
}

TEST_F(PlainNodeTest, DeleteNodeDeletesTheSubtreeChildrenFirst) {
  std::vector<std::string> told;
  // The callback lambda captures nothing, so it reaches this test's vector through a static
  // pointer.
  static std::vector<std::string>* sink;
  sink = &told;
  tree.SetIFDelNode([](PlainNode* n) { sink->push_back(n->GetTag()); });
  PlainNode* top = Add(&tree.m_RootNode, "top");
  PlainNode* mid = Add(top, "mid");
  Add(mid, "x")->SetDataItem(5);
  Add(mid, "y");
  Add(top, "z");
  StartLog();
  EXPECT_EQ(tree.DeleteNode(mid), 0);
  const std::string log = EndLog();
  // Still 5, because the places of deleted nodes stay in the list as nulls. That keeps z reachable
  // as node 5.
  EXPECT_EQ(tree.GetNumNode(), 5);
  for (unsigned long id : {2ul, 3ul, 4ul}) EXPECT_EQ(tree.GetNode(id), nullptr) << id;
  EXPECT_EQ(ChildIds(top), (std::vector<unsigned long>{5}));
  const auto x = log.find("Delete Node: x (3)"), y = log.find("Delete Node: y (4)"),
             m = log.find("Delete Node: mid (2)");
  ASSERT_NE(m, std::string::npos);
  EXPECT_LT(x, y);
  EXPECT_LT(y, m);
  EXPECT_NE(log.find("Node: mid (2)"), std::string::npos);
  // The callback hears of x alone, as the one deleted node with a data item other than 0.
  EXPECT_EQ(told, (std::vector<std::string>{"x"}));
  // A node made after the deletion takes the next id; the others stay as they were.
  PlainNode* again = Add(top, "again");
  EXPECT_EQ(again->GetPlainID(), 6u);
  EXPECT_EQ(tree.GetNode(6), again);
  EXPECT_STREQ(tree.GetNode(5)->GetTag(), "z");

  // A top-level node leaves the root node's children too; the root node and
  // nodes of another tree are refused.
  EXPECT_EQ(tree.DeleteNode(top), 0);
  EXPECT_EQ(tree.m_RootNode.GetNumChildren(), 0);
  EXPECT_EQ(tree.DeleteNode(&tree.m_RootNode), -2);
  RootPlainNode other;
  other.m_RootNode.SetRootPlain(&other);
  PlainNode* stranger = other.m_RootNode.AddNode();
  EXPECT_EQ(tree.DeleteNode(stranger), -1);
  EXPECT_EQ(other.GetNode(1), stranger);
  EXPECT_EQ(RootPlainNode::DeleteNodeIt(stranger, &tree, nullptr), -1);
}

TEST_F(PlainNodeTest, ReleaseTellsTheCallbackAboutEveryNodeWithDataAndClearsTheRoot) {
  static int told;
  told = 0;
  tree.SetIFDelNode([](PlainNode*) { ++told; });
  tree.m_RootNode.SetDataItem(1);
  // The data items are 0, 1, 0, 1, so two of these four nodes are reported. With the root node and
  // the node added by hand that makes four calls.
  for (unsigned long i = 0; i < 4; ++i) tree.m_RootNode.AddNode()->SetDataItem(i % 2);
  // A node the caller put into the list is deleted with the others.
  auto* own = new PlainNode;
  own->SetRootPlain(&tree);
  own->SetDataItem(7);
  tree.m_arrNodes.Add(own);
  tree.ReleaseAllNodes();
  EXPECT_EQ(told, 4);
  EXPECT_EQ(tree.GetNumNode(), 0);
  EXPECT_EQ(tree.m_RootNode.GetRootPlain(), nullptr);
  EXPECT_EQ(tree.m_RootNode.GetNumChildren(), 0);
  EXPECT_EQ(tree.m_RootNode.GetNest(), 0u);
}

// Pre-order: top(1) a(2) a1(3) b(4) b1(5) c(6).
class WalkTest : public PlainNodeTest {
 protected:
  void SetUp() override {
    // The base has to run first: it attaches the root node to the tree, without which no node can
    // be added.
    PlainNodeTest::SetUp();
    top = Add(&tree.m_RootNode, "top");
    PlainNode* a = Add(top, "a");
    Add(a, "hit");
    PlainNode* b = Add(top, "b");
    Add(b, "hit");
    Add(top, "c");
  }
  // Records the order of the visits in the vector passed through as the first extra argument. The
  // return value steers the walk: -1 is an error, 1 a hit to be summed, 0 neither.
  static int Visit(PlainNode* node, void* seen, void*) {
    static_cast<std::vector<unsigned long>*>(seen)->push_back(node->GetPlainID());
    if (std::strcmp(node->GetTag(), "b") == 0) return -1;
    return std::strcmp(node->GetTag(), "hit") == 0 ? 1 : 0;
  }
  PlainNode* top = nullptr;
};

// Parents first, the walk meets the hit at 3, gets the error at 4 and so skips 5, giving 1; the -1
// is not added to the sum. Children first, node 5 has been visited before b reports its error, so
// both hits count.
TEST_F(WalkTest, FlagsChooseOrderAndStop) {
  struct Case {
    unsigned short flags;
    int sum;
    std::vector<unsigned long> seen;
  } cases[] = {
      // An error at b ends only b's subtree.
      {0, 1, {1, 2, 3, 4, 6}},
      {PlainNode::kIterStopAtHit, 1, {1, 2, 3}},
      {PlainNode::kIterPostOrder, 2, {3, 2, 5, 4, 6, 1}},
  };
  for (const Case& c : cases) {
    std::vector<unsigned long> seen;
    EXPECT_EQ(top->IterateNodes(c.flags, Visit, &seen, nullptr), c.sum) << c.flags;
    EXPECT_EQ(seen, c.seen) << c.flags;
  }
  StartLog();
  std::vector<unsigned long> seen;
  top->IterateNodes(PlainNode::kIterLog, Visit, &seen, nullptr);
  EXPECT_NE(EndLog().find("Node: hit (3)"), std::string::npos);
}

// The two numbers bound the search by id: it starts after the first and ends with the second,
// where 0 means no bound. Thus 3, 0 passes over the hit at node 3 and finds node 5, while 3, 4
// finds nothing. FindContent ignores case and line breaks but keeps spaces. FindChild and
// FindContentTag ignore all white space, and for the latter a leading '<' asks for part of the
// content.
TEST_F(WalkTest, SearchesFindTagsAndContent) {
  tree.GetNode(5)->SetContent(" Big\r\n\tValue ");
  tree.GetNode(6)->SetContent("Some Text\r\n");
  EXPECT_EQ(top->FindTag("HIT"), tree.GetNode(3));
  EXPECT_EQ(top->FindTag("none"), nullptr);
  EXPECT_EQ(tree.GetNode(4)->FindChild("Hit", "bigvalue"), tree.GetNode(5));
  EXPECT_EQ(tree.GetNode(4)->FindChild("Hit", nullptr), nullptr);
  EXPECT_EQ(tree.FindTag("hit", 3, 0), tree.GetNode(5));
  EXPECT_EQ(tree.FindTag("hit", 3, 4), nullptr);
  EXPECT_EQ(tree.FindContent("some text", 0, 0), tree.GetNode(6));
  EXPECT_EQ(tree.FindContent("sometext", 0, 0), nullptr);
  EXPECT_EQ(tree.FindContentTag("HIT", "BIGVALUE", 0, 0), tree.GetNode(5));
  EXPECT_EQ(tree.FindContentTag("c", "<etext", 0, 0), tree.GetNode(6));
  EXPECT_EQ(tree.FindContentTag("a", nullptr, 0, 0), tree.GetNode(2));
}

// The sort hands over addresses of node pointers, not the nodes, hence the double indirection.
// Comparing y with x gives the descending order.
int ByTagDescending(const void* a, const void* b) {
  const auto* x = *static_cast<PlainNode* const*>(a);
  const auto* y = *static_cast<PlainNode* const*>(b);
  return std::strcmp(y->GetTag(), x->GetTag());
}

TEST_F(PlainNodeTest, SortChildrenSortsTheNodes) {
  PlainNode* top = Add(&tree.m_RootNode, "top");
  for (const char* tag : {"b", "d", "a", "c"}) Add(top, tag);
  tree.DeleteNode(tree.GetNode(4));  // "a"
  top->m_arrChildID.Add(4);          // a stale id stays in the list
  EXPECT_EQ(top->SortChildren(ByTagDescending), 0);
  // The tags d, c, b belong to ids 3, 5, 2. The stale id 4 has no node to compare and ends up
  // last.
  EXPECT_EQ(ChildIds(top), (std::vector<unsigned long>{3, 5, 2, 4}));
}

// Names are matched without regard to case and the first match wins, so SIZE reads " 42x" as 42
// and not "dup". A missing attribute gives -1 from the number readers but length 0 from
// GetAttrText.
TEST_F(PlainNodeTest, Attributes) {
  PlainNode* node = Add(&tree.m_RootNode, "n", nullptr, {{"Size", " 42x"}, {"mask", "1F "}, {"size", "dup"}});
  int n = 0;
  unsigned long hex = 0;
  CTxt text;
  EXPECT_EQ(node->GetAttrInt("SIZE", &n), 0);
  EXPECT_EQ(n, 42);
  EXPECT_EQ(node->GetAttrHex("mask", &hex), 0);
  EXPECT_EQ(hex, 31u);
  EXPECT_EQ(node->GetAttrInt("none", &n), -1);
  EXPECT_EQ(node->GetAttrHex("none", &hex), -1);
  EXPECT_EQ(node->GetAttrText("mask", text), 3);
  EXPECT_STREQ(text, "1F ");
  EXPECT_EQ(node->GetAttrText("none", text), 0);
  EXPECT_EQ(node->GetAttrList(text), 3);
  EXPECT_STREQ(text, "Size=\" 42x\", mask=\"1F \", size=\"dup\"");
  EXPECT_STREQ(node->GetAttr(2)->m_txtValue, "dup");
  EXPECT_EQ(node->GetAttr(3), nullptr);
  PlainNode loose;
  loose.AddAttr("a", "1");
  // Access by index needs a tree, so it gives null here although FindAttr does find the attribute.
  EXPECT_EQ(loose.GetAttr(0), nullptr);
  EXPECT_NE(loose.FindAttr("A"), nullptr);
  // The counter is unsigned and already 0, so it must stay there instead of wrapping round.
  loose.NestDecr();
  EXPECT_EQ(loose.GetNest(), 0u);
  PlainNodeAttr copy;
  copy = *node->GetAttr(0);
  EXPECT_STREQ(copy.m_txtName, "Size");
  EXPECT_STREQ(copy.m_txtValue, " 42x");
}

TEST_F(PlainNodeTest, ListingsLeaveDeletedNodesOut) {
  PlainNode* top = Add(&tree.m_RootNode, "top", "c1", {{"k", "v"}});
  Add(top, "gone");
  Add(top, "kept")->SetDataItem(9);
  tree.DeleteNode(tree.GetNode(2));
  // Puts the deleted id back after 3, so the child list is 3, 2 with nothing behind its second
  // entry.
  top->m_arrChildID.Add(2);
  // The listing is written to the current folder, which is the fixture's temporary one. Node 3
  // keeps its number although node 2 is left out.
  tree.ShowNodes(0);
  EXPECT_EQ(ReadAll(dir.Sub("Nodes.txt")),
            "   1. top                      (Parent=0, Nest=1, Attr=1, Data=0), Content=\"c1\"\r\n"
            "      k=\"v\"\r\n"
            "   3. kept                     (Parent=1, Nest=3, Attr=0, Data=9), Content=\"\"\r\n");
  StartLog();
  top->ShowCh();
  const std::string log = EndLog();
  EXPECT_NE(log.find("[ 0] ID=3, Tag=kept, Attr=0, Ch=0"), std::string::npos);
  EXPECT_NE(log.find("[ 1] NULL"), std::string::npos);
}

}  // namespace
}  // namespace karvel
