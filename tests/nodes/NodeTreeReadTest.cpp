// Saved trees read back as trees: LoadTree against the writer, the names
// the writer refuses, the level limit it reports, and trees deep enough to
// break any walk that recurses.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "NodeFixture.h"
#include "karvel/base/Log.h"
#include "karvel/base/Settings.h"
#include "karvel/nodes/PlainNode.h"
#include "karvel/nodes/RootPlainNode.h"

namespace karvel {
namespace {

using test::kSavedHeader;
using test::ReadAll;

// Builds node trees, writes them with SaveXML and reads the bytes back with LoadTree or
// LoadTreeText, comparing counts, tags, parents and messages. Save is the common step: it leaves
// the writer's return value in `result` and its text in `message`, so each check on those two
// concerns the latest Save. Chain makes trees with one node per level, for the level limit and for
// depths at which a call per level would exhaust the stack. DeleteQuietly removes such a chain
// with logging to the file switched off for the duration.
class NodeTreeReadTest : public test::NodeFixture {
 protected:
  // Saves `node` to `name`; the file's bytes ("" when none was written).
  std::string Save(PlainNode* node, SAVE_INFO* info = nullptr, const char* name = "t.xml") {
    CTxt msg;
    result = PlainNode::SaveXML(dir.Sub(name).c_str(), msg, node, 0, info);
    message = static_cast<const char*>(msg);
    // A save that is refused leaves an earlier file of this name in place, and its bytes are then
    // what comes back. Tests of failures must therefore look at `result`, not at whether the
    // string is empty.
    return ReadAll(dir.Sub(name));
  }
  // A chain of `n` nodes below the root node; its first node.
  PlainNode* Chain(RootPlainNode& t, int n) {
    t.m_RootNode.SetRootPlain(&t);
    t.m_arrNodes.SetSize(n);  // room at once: the list's fixed grow step would copy it n / 50 times
    PlainNode* first = t.m_RootNode.AddNode();
    first->SetTag("top");
    PlainNode* node = first;
    // Starts at 1 because the first node counts towards `n`: for n = 3 the chain is top, n, n,
    // each the only child of the one before.
    for (int i = 1; i < n; ++i) {
      node = node->AddNode();
      node->SetTag("n");
    }
    return first;
  }
  // Deletes `node` with the log echoed only (a million lines would
  // otherwise go to the daily log file too).
  static int DeleteQuietly(RootPlainNode& t, PlainNode* node) {
    // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and so do not
    // compile in a function that returns int.
    EXPECT_EQ(WriteIniString("RELEASE", "WriteLog", "NO"), kIniOk);
    LogReset();
    StartLog();
    // The result is held back until the setting is YES again, so a failed delete does not leave
    // file logging off for the tests that follow.
    const int rc = t.DeleteNode(node);
    EndLog();
    EXPECT_EQ(WriteIniString("RELEASE", "WriteLog", "YES"), kIniOk);
    LogReset();
    return rc;
  }
  int result = 0;
  std::string message;
};

TEST_F(NodeTreeReadTest, LoadTreeGivesBackTheSavedTree) {
  // The tag "Top" is not kept: the top node of a saved file is written as ROOT. The attribute
  // without a name is dropped, which is why one attribute is expected after loading.
  PlainNode* top = Add(&tree.m_RootNode, "Top", "first\r\nsecond", {{"a", "1"}, {"", "unnamed"}});
  Add(top, "empty", nullptr, {{"q", "say \"hi\"\tnow"}, {"path", "C:\\x=y & <z>"}});
  PlainNode* mid = Add(top, "mid", "text of mid");
  Add(mid, "leaf", "a<b\r\nline two\n\x01\x7f\xe9");
  // An empty tag is written as NOTAG, and that is the tag read back for node 6.
  Add(Add(mid, "x"), "");
  Add(top, "last", "x");
  const std::string first = Save(top);
  ASSERT_EQ(result, 7);
  // Markup characters, line ends, control bytes and bytes from 128 up in content are written as
  // references, so that "\r\n" and a lone "\n" can be told apart when read.
  EXPECT_NE(first.find("<leaf>a&lt;b&#x0D;&#x0A;line two&#x0A;&#x01;&#x7F;&#xE9;</leaf>"), std::string::npos);

  RootPlainNode back;
  CTxt msg;
  ASSERT_EQ(back.LoadTree(dir.Sub("t.xml").c_str(), msg), 7) << msg;
  ASSERT_EQ(back.GetNumChildren(), 1);
  PlainNode* root = back.GetChild(0);
  EXPECT_STREQ(root->GetTag(), "ROOT");
  EXPECT_STREQ(root->GetContent(), "first\r\nsecond");
  ASSERT_EQ(root->GetNumAttr(), 1);
  EXPECT_EQ(root->GetNumDesc(0), 6);
  const PlainNode* empty = root->GetChild(0);
  EXPECT_STREQ(empty->FindAttr("path")->m_txtValue, "C:\\x=y & <z>");
  EXPECT_STREQ(empty->FindAttr("q")->m_txtValue, "say \"hi\"\tnow");
  // Ids in the order of the file, children linked to their parents.
  const char* tags[] = {"ROOT", "empty", "mid", "leaf", "x", "NOTAG", "last"};
  // Ids follow the opening tags in the file, a parent before its children. So mid is 3, its
  // children leaf and x are 4 and 5, the untagged node 6 has parent 5, and last, back under ROOT,
  // is 7 with parent 1.
  const unsigned long parents[] = {0, 1, 1, 3, 3, 5, 1};
  for (unsigned long id = 1; id <= 7; ++id) {
    EXPECT_STREQ(back.GetNode(id)->GetTag(), tags[id - 1]);
    EXPECT_EQ(back.GetNode(id)->GetParentID(), parents[id - 1]) << id;
  }
  EXPECT_STREQ(back.GetNode(4)->GetContent(), "a<b\r\nline two\n\x01\x7f\xe9");
  EXPECT_EQ(back.GetNode(3)->GetNumChildren(), 2);

  // The second save is the first, byte for byte (the clock stands still here).
  EXPECT_EQ(Save(root, nullptr, "again.xml"), first);
  EXPECT_EQ(result, 7);
  // The text form reads the same; the flat reader is left as it is.
  EXPECT_EQ(back.LoadTreeText(first.c_str(), msg), 7);
  // The flat reader makes nodes of the header comment and of closing tags too, hence more than 7.
  // Node 1 being the comment also shows that a load replaces the tree held before.
  EXPECT_GT(back.LoadFile(dir.Sub("t.xml").c_str(), msg), 7);
  EXPECT_STREQ(back.GetNode(1)->GetTag(), "!---");
}

TEST_F(NodeTreeReadTest, TextThatTheWriterDidNotMakeIsRefused) {
  const std::string h = kSavedHeader;
  struct Case {
    std::string text;
    const char* expected;  // in the message
  } cases[] = {
      {"", "the comment line <!--- Date=\"YYYYMMDD\" Time=\"HHMMSS\" Machine=\"...\" --> expected at line 1, column 1"},
      {"<ROOT/>\r\n", "the comment line"},
      {"<!--- Date=\"2024\" Time=\"090507\" Machine=\"M\" -->\r\n<ROOT/>\r\n", "the comment line"},
      {h, "'<' and a tag expected at line 2, column 1"},
      {h + "<top/>\r\n", "<ROOT expected at line 2, column 2"},
      {h + "<ROOT/>\r\n<ROOT/>\r\n", "the end of the file after </ROOT> expected at line 3, column 1"},
      {h + "<ROOT>\r\n   <a/>\r\n", "the indentation of the next element or closing tag expected at line 4"},
      {h + "<ROOT>\r\n  <a/>\r\n</ROOT>\r\n", "the indentation of the next element or closing tag expected at line 3"},
      {h + "<ROOT>\r\n   <a>\r\n   </b>\r\n</ROOT>\r\n", "the closing tag </a> expected at line 4, column 1"},
      {h + "<ROOT a=1/>\r\n", "an attribute: name=\"value\" expected at line 2, column 8"},
      {h + "<ROOT a=\"1/>\r\n", "the closing '\"' of an attribute value expected"},
      {h + "<ROOT>x\r\n", "the indentation of the next element"},
      {h + "<ROOT></ROOT>\r\n", "the closing tag after the content expected"},
      {h + "<ROOT>x</ROOTS>\r\n", "the closing tag after the content expected"},
      {h + "<ROOT>\r\n   < a/>\r\n</ROOT>\r\n", "a tag expected at line 3, column 5"},
      {h + "<ROOT>\n</ROOT>\r\n", "the closing tag after the content expected at line 2, column 7"},
  };
  for (const Case& c : cases) {
    RootPlainNode t;
    CTxt msg;
    EXPECT_EQ(t.LoadTreeText(c.text.c_str(), msg), -3) << c.text;
    // A refused text leaves no nodes behind, even when the fault comes after elements that were
    // well formed.
    EXPECT_EQ(t.GetNumNode(), 0);
    // rfind with position 0 can match only at the start, so this checks the prefix of the message.
    EXPECT_EQ(std::string(msg).rfind(":Not a saved node file: ", 0), 0u) << msg;
    EXPECT_NE(std::string(msg).find(c.expected), std::string::npos) << c.text << "\n" << msg;
  }
  CTxt msg;
  const std::string missing = dir.Sub("missing.xml");
  EXPECT_EQ(tree.LoadTree(missing.c_str(), msg), -1);
  EXPECT_EQ(std::string(msg), ":Cannot open '" + missing + "' (" + std::strerror(ENOENT) + ")");
  // One '<' more than the limit allows. The text is no valid tree either, yet the answer is -2 and
  // not -3: the node count is judged before the syntax.
  const std::string many = h + std::string(static_cast<std::size_t>(RootPlainNode::kMaxNodes) + 1, '<');
  EXPECT_EQ(tree.LoadTreeText(many.c_str(), msg), -2);
  EXPECT_NE(std::string(msg).find("of 20000001 nodes, more than the 20000000 nodes"), std::string::npos) << msg;
}

TEST_F(NodeTreeReadTest, NamesThatWouldNotReadBackAreRefused) {
  const char* names[] = {"say\"hi", "a b", "a<b", "a>b", "a=b", "a/b", "a\tb", "a\r\nb", "/a"};
  // Has the name that Save writes to by default, so the check in the loop shows that a refused
  // save leaves the existing file alone.
  const std::string old = dir.Write("t.xml", "old file");
  for (const char* name : names) {
    for (bool asTag : {true, false}) {
      RootPlainNode t;
      t.m_RootNode.SetRootPlain(&t);
      PlainNode* top = t.m_RootNode.AddNode();
      // This tag has spaces but cannot cause the refusal, since the top node is written as ROOT.
      top->SetTag("a top tag is never written");
      top->AddNode()->SetTag("fine");
      PlainNode* bad = top->AddNode();
      bad->SetTag(asTag ? name : "ok");
      if (!asTag) bad->AddAttr(name, "v");
      Save(top);
      EXPECT_EQ(result, PlainNode::kSaveNameError) << name;
      // The bad node is number 3, after top and "fine". For a bad attribute the message gives the
      // node's own valid tag, "ok", and then the attribute's name.
      const std::string said = std::string("Node 3 '") + (asTag ? name : "ok") + "' has the " +
                               (asTag ? "tag" : "attribute") + " name '" + name + "'";
      EXPECT_NE(message.find(said), std::string::npos) << message;
      EXPECT_EQ(ReadAll(old), "old file");
    }
  }
  // The names a file can hold: anything else, bytes from 128 up included.
  PlainNode* top = Add(&tree.m_RootNode, "top");
  Add(top, "ns:tag-1.\xc3\xa9", nullptr, {{"x:y_z'&;", "1"}});
  const std::string saved = Save(top);
  EXPECT_EQ(result, 2) << message;
  RootPlainNode back;
  CTxt msg;
  ASSERT_EQ(back.LoadTreeText(saved.c_str(), msg), 2) << msg;
  EXPECT_STREQ(back.GetNode(2)->GetTag(), "ns:tag-1.\xc3\xa9");
  EXPECT_STREQ(back.GetNode(2)->m_arrAttr.GetAt(0)->m_txtName, "x:y_z'&;");
}

TEST_F(NodeTreeReadTest, ASaveThatStopsAtTheLevelLimitSaysSo) {
  RootPlainNode t;
  // Levels count from 0, so 10001 nodes reach level 10000. The default limit writes levels 0 to
  // 9999, which is 10000 nodes, and the one node at level 9999 loses its child.
  PlainNode* top = Chain(t, 10001);
  const std::string saved = Save(top);
  EXPECT_EQ(result, 10000);
  EXPECT_NE(message.find("stops at level 9999: the children of 1 nodes there are not written"), std::string::npos)
      << message;
  RootPlainNode back;
  CTxt msg;
  // The shortened file is still a complete tree, with its tags closed.
  EXPECT_EQ(back.LoadTreeText(saved.c_str(), msg), 10000) << msg;
  // Without the limit nothing is said.
  SAVE_INFO all;
  all.m_nMaxLevel = -1;
  Save(top, &all);
  EXPECT_EQ(result, 10001);
  EXPECT_EQ(all.m_nCut, 0);
  EXPECT_TRUE(message.empty()) << message;
}

TEST_F(NodeTreeReadTest, DeepChainsAreSavedLoadedWalkedAndDeleted) {
  {
    // Saved without a limit and read back.
    const int n = 100000;
    RootPlainNode t;
    PlainNode* top = Chain(t, n);
    SAVE_INFO info;
    info.m_nMaxLevel = 200000;
    const std::string saved = Save(top, &info);
    ASSERT_EQ(result, n) << message;
    // Deep levels are indented as the deepest indented level.
    const std::string indent(3 * PlainNode::kMaxIndentLevel, ' ');
    EXPECT_NE(saved.find("\r\n" + indent + "<n>\r\n" + indent + "<n>"), std::string::npos);
    // Each node takes at most two lines, and 8 bytes cover the tag and line end of "</n>\r\n" with
    // room to spare for the header and ROOT. With indentation growing at every level, this chain
    // would need about 30 GB of spaces.
    EXPECT_LT(saved.size(), 2u * n * (indent.size() + 8));
    RootPlainNode back;
    CTxt msg;
    ASSERT_EQ(back.LoadTreeText(saved.c_str(), msg), n) << msg;
    SAVE_INFO again;
    again.m_nMaxLevel = -1;
    EXPECT_EQ(Save(back.GetChild(0), &again, "again.xml"), saved);
    EXPECT_EQ(DeleteQuietly(t, top), 0);
    EXPECT_EQ(t.GetNumChildren(), 0);
    EXPECT_EQ(t.GetNode(static_cast<unsigned long>(n)), nullptr);
  }
  // A million: walked, counted, searched and deleted.
  const int n = 1000000;
  RootPlainNode t;
  PlainNode* top = Chain(t, n);
  // Ids are given in order of creation, so node n is the deepest. Its own tag makes the search
  // below go down the whole chain.
  t.GetNode(n)->SetTag("last");
  // IterateNodes adds up what the callback returns, so returning 1 counts the nodes visited.
  const auto count = [](PlainNode*, void*, void*) { return 1; };
  EXPECT_EQ(top->IterateNodes(0, count, nullptr, nullptr), n);
  EXPECT_EQ(top->IterateNodes(PlainNode::kIterPostOrder, count, nullptr, nullptr), n);
  EXPECT_EQ(top->GetNumDesc(0), n - 1);
  // The tag was set as "last": the search ignores case.
  EXPECT_EQ(top->FindTag("LAST"), t.GetNode(n));
  EXPECT_EQ(DeleteQuietly(t, top), 0);
  EXPECT_EQ(t.GetNode(1), nullptr);
  EXPECT_EQ(t.GetNode(static_cast<unsigned long>(n)), nullptr);
}

}  // namespace
}  // namespace karvel
