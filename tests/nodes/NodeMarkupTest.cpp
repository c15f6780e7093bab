/*
 * Checks how a node tree is written as markup, how text is escaped and decoded, and how markup is
 * read back into nodes. The saving tests build a tree with Add, write it through Save and compare
 * the bytes of the file, which can be known in advance because the fixture fixes the clock and the
 * machine name. Save leaves the return value and the message in `result` and `message`, so these
 * describe the latest save and have to be checked before the next one. The reading tests pass text
 * to LoadHTM, which makes a node of each opening and closing tag, numbers them from 1 and gives
 * the two tags of a pair each other's ID as parent.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "NodeFixture.h"
#include "karvel/compat/CString.h"
#include "karvel/nodes/PlainNode.h"
#include "karvel/nodes/RootPlainNode.h"
#include "karvel/platform/StdioFile.h"

namespace karvel {
namespace {

using test::kSavedHeader;
using test::ReadAll;

class NodeMarkupTest : public test::NodeFixture {
 protected:
  // Saves `node` to `name` in the temporary folder; the file's bytes.
  std::string Save(PlainNode* node, SAVE_INFO* info = nullptr, const char* name = "t.xml", long flags = 0) {
    // The result and message are kept as members because the return value is taken by the file's
    // content. After a failed save that content is whatever the file held before.
    CTxt msg;
    result = PlainNode::SaveXML(dir.Sub(name).c_str(), msg, node, flags, info);
    message = static_cast<const char*>(msg);
    return ReadAll(dir.Sub(name));
  }
  static std::string Escaped(const char* text) {
    std::string out;
    PlainNode::SaveTxt2XML(out, text);
    return out;
  }
  static std::string Decoded(const char* text, int* steps = nullptr) {
    // The buffer is as long as the source with its final zero, which is enough as long as decoding
    // does not lengthen the text.
    std::vector<char> buf(std::strlen(text) + 1);
    const int n = PlainNode::XML2Txt(text, buf.data());
    if (steps) *steps = n;
    return buf.data();
  }
  int result = 0;
  std::string message;
};

TEST_F(NodeMarkupTest, WritesTheMarkupByteForByte) {
  // The top node is written as ROOT whatever its tag is, and the attribute without a name is left
  // out.
  PlainNode* top = Add(&tree.m_RootNode, "Top", "top text", {{"a", "1"}, {"", "unnamed"}});
  Add(top, "empty", nullptr, {{"q", "say \"hi\"\tnow"}});
  PlainNode* mid = Add(top, "mid");
  Add(mid, "leaf", "a<b\r\nsecond line");
  Add(mid, "x");
  PlainNode* withBoth = Add(top, "both", "text");
  // An empty tag is written as NOTAG, and the save also changes the node itself, as the check of
  // node 7 shows.
  Add(withBoth, "");
  EXPECT_EQ(Save(top), std::string(kSavedHeader) +
                           "<ROOT a=\"1\">top text\r\n"
                           "   <empty q=\"say &quot;hi&quot;&#x09;now\"/>\r\n"
                           "   <mid>\r\n"
                           "      <leaf>a&lt;b&#x0D;&#x0A;second line</leaf>\r\n"
                           "      <x/>\r\n"
                           "   </mid>\r\n"
                           "   <both>text\r\n"
                           "      <NOTAG/>\r\n"
                           "   </both>\r\n"
                           "</ROOT>\r\n");
  // The count covers the nodes written, the top one included: top, empty, mid, leaf, x, both and
  // the one without a tag.
  EXPECT_EQ(result, 7);
  EXPECT_STREQ(tree.GetNode(7)->GetTag(), "NOTAG");
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"t.xml"}) << "no temporary file is left";
}

TEST_F(NodeMarkupTest, TopNodeAlone) {
  struct Case {
    const char* content;
    const char* body;
  } cases[] = {{nullptr, "<ROOT/>\r\n"}, {"only", "<ROOT>only</ROOT>\r\n"}};
  for (const Case& c : cases) {
    // Each round adds another child to the root, yet the count stays 1, since a save covers the
    // given node and what is below it, not its siblings.
    PlainNode* top = Add(&tree.m_RootNode, "top", c.content);
    EXPECT_EQ(Save(top), std::string(kSavedHeader) + c.body);
    EXPECT_EQ(result, 1);
  }
}

TEST_F(NodeMarkupTest, LevelLimitAndSkippedTagsLeaveSubtreesOut) {
  PlainNode* top = Add(&tree.m_RootNode, "top");
  PlainNode* a = Add(top, "a");
  Add(a, "deep");
  Add(top, "Secret");
  SAVE_INFO info;
  // The top node is level 0, so a limit of 1 keeps "a" and drops "deep" on level 2. Since "a" does
  // have a child, it is still written with separate opening and closing tags. "SECRET" drops the
  // tag "Secret", so case does not matter.
  info.m_nMaxLevel = 1;
  info.m_arrSkipTag.Add("SECRET");
  EXPECT_EQ(Save(top, &info), std::string(kSavedHeader) + "<ROOT>\r\n   <a>\r\n   </a>\r\n</ROOT>\r\n");
  EXPECT_EQ(result, 2);
  // The caller's count goes on across saves.
  Save(top, &info, "u.xml");
  // The count lives in the SAVE_INFO: two nodes from the first save and two from this one make 4.
  EXPECT_EQ(result, 4);
  // -1 lifts the limit, so "deep" is now visited, and the log line gives its level, 2, in
  // brackets.
  info.m_nMaxLevel = -1;
  info.m_nFlags = 2;
  StartLog();
  Save(top, &info, "v.xml");
  EXPECT_NE(EndLog().find("PersistSaveIt: [2] deep"), std::string::npos);
}

TEST_F(NodeMarkupTest, PartsLongerThanAnyFixedBufferAreWrittenWhole) {
  // The same 300000 bytes serve as content and as attribute value, so both ways of writing have to
  // cope with a long text, without raising a message box.
  const std::string big(300000, 'v');
  PlainNode* top = Add(&tree.m_RootNode, "top");
  Add(top, "big", big.c_str(), {{"attr", big.c_str()}});
  const std::string saved = Save(top);
  EXPECT_EQ(result, 2);
  EXPECT_NE(saved.find("   <big attr=\"" + big + "\">" + big + "</big>\r\n</ROOT>\r\n"), std::string::npos);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(NodeMarkupTest, EscapesEveryByteThatWouldNotReadBack) {
  // '=' and the backslash are escaped because the reader would change them: it drops a bare '='
  // from content, and the decoder turns a backslash followed by 't' into a tab, which would spoil
  // "C:\temp".
  struct Case {
    const char* text;
    const char* escaped;
  } cases[] = {
      {"plain text 123", "plain text 123"},
      {"\"&'<>", "&quot;&amp;&apos;&lt;&gt;"},
      {"\x01\x1f\x7f\x80\xff", "&#x01;&#x1F;&#x7F;&#x80;&#xFF;"},
      {"a=b", "a&#x3D;b"},
      {"C:\\temp", "C:&#x5C;temp"},
  };
  for (const Case& c : cases) EXPECT_EQ(Escaped(c.text), c.escaped) << c.text;
  std::string out;
  // Unlike SaveTxt2XML, this takes a backslash with 't' or 'n' as a tab or line break and escapes
  // that; an unknown pair and a final backslash stay as they are. The result has 1 + 6 + 3 + 6 + 1
  // = 17 characters, which is the return value.
  EXPECT_EQ(PlainNode::Txt2XML("a\\tb\\q\\n\\", out), 17);
  EXPECT_EQ(out, "a&#x09;b\\q&#x0A;\\");
}

TEST_F(NodeMarkupTest, DecodesEntitiesAndStopsAtTheEnd) {
  struct Case {
    const char* text;
    const char* decoded;
    // Counts the steps of the decoder, not the characters written. The first case takes five steps
    // for a, A, b, < and the dropped "&q", but yields four characters. A number without 'x' is
    // read as hexadecimal too, so "&#41;" is 'A'.
    int steps;
  } cases[] = {
      {"a&#x41;b&lt;&q", "aAb<", 5},
      {"&#41;", "A", 1},
      {"&#x9;x", "\tx", 2},  // one digit: the ';' ends it, x survives
      {"&#x41", "A", 1},     // no ';' at the end
      {"x&", "x", 2},        // a final '&' is dropped
      {"&", "", 1},
      {"&#", "", 1},
      {"&#x;y", "y", 2},
      {"&amp;&gt;&apos;&quot;", "&>'\"", 4},
      {"\\n\\t\\q\\", "\n\t\\q\\", 5},
  };
  for (const Case& c : cases) {
    int steps = 0;
    EXPECT_EQ(Decoded(c.text, &steps), c.decoded) << c.text;
    EXPECT_EQ(steps, c.steps) << c.text;
  }
}

TEST_F(NodeMarkupTest, ValuesAsText) {
  struct Case {
    XMLPersistDType type;
    // SaveBTOA reads the value through an untyped pointer, so each case holds the raw bytes in
    // memory order.
    std::vector<std::uint8_t> bytes;
    const char* text;
  };
  // The size follows the type of the argument, which is why the integer cases name their exact
  // type; a bare literal would give the bytes of an int.
  const auto bytesOf = [](auto v) {
    std::vector<std::uint8_t> b(sizeof v);
    std::memcpy(b.data(), &v, sizeof v);
    return b;
  };
  // The bytes FF FF 02 00 03 00 are three 16-bit numbers with the low byte first: -1, 2 and 3. A
  // Boolean is true for any value but zero, as 2 shows, and Hex32 is padded to eight digits.
  const Case cases[] = {
      {kPersistFloat, bytesOf(1.5f), "1.5"},
      {kPersistDouble, bytesOf(-250.0), "-250"},
      {kPersistDouble, bytesOf(0.125), "0.125"},
      {kPersistSign, bytesOf(std::int32_t{-3}), "-"},
      {kPersistSign, bytesOf(std::int32_t{0}), "?"},
      {kPersistSign, bytesOf(std::int32_t{9}), "+"},
      {kPersistInt8, bytesOf(std::int8_t{-7}), "-7"},
      {kPersistInt16, bytesOf(std::int16_t{-300}), "-300"},
      {kPersistInt32, bytesOf(std::int32_t{-70000}), "-70000"},
      {kPersistInt64, bytesOf(std::int64_t{-5}), "-5"},
      {kPersistHex32, bytesOf(std::uint32_t{0xBEEF}), "0000BEEF"},
      {kPersistUInt8, bytesOf(std::uint8_t{200}), "200"},
      {kPersistUInt16, bytesOf(std::uint16_t{60000}), "60000"},
      {kPersistUInt32, bytesOf(std::uint32_t{4000000000u}), "4000000000"},
      {kPersistUInt64, bytesOf(std::uint64_t{7}), "7"},
      {kPersistBool8, bytesOf(std::uint8_t{2}), "TRUE"},
      {kPersistBool16, bytesOf(std::uint16_t{0}), "FALSE"},
      {kPersistBool32, bytesOf(std::uint32_t{1}), "TRUE"},
      {kPersistInt16x3, {0xFF, 0xFF, 2, 0, 3, 0}, "-1,2,3"},
      {kPersistUInt8x3, {1, 2, 255}, "1,2,255"},
      {kPersistText, {'a', '<', 0}, "a&lt;"},
  };
  for (const Case& c : cases) {
    // The "x" shows that the text is appended and that the return value counts the added
    // characters alone.
    std::string out = "x";
    EXPECT_EQ(PlainNode::SaveBTOA(c.bytes.data(), out, c.type, "v"), static_cast<int>(std::strlen(c.text))) << c.text;
    EXPECT_EQ(out, std::string("x") + c.text);
  }
  CString str("q\"");
  std::string out;
  // This type takes the address of the CString object, not of its characters. The 7 is one for q
  // and six for "&quot;".
  EXPECT_EQ(PlainNode::SaveBTOA(&str, out, kPersistCString, "s"), 7);
  EXPECT_EQ(out, "q&quot;");
  // A type that is not supported gives -1 and a message box that names the type and the field.
  for (int unsupported : {4, 10, 21}) {
    EXPECT_EQ(PlainNode::SaveBTOA(&str, out, static_cast<XMLPersistDType>(unsupported), "Field"), -1);
  }
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_NE(boxes[0].find("Persist: Data Type 4 for Field needs to be implemented!"), std::string::npos);
  // Held in an array because the function changes the text in place: leading blanks and the zeros
  // at the end of a fraction go.
  char number[] = "  12.500000";
  out.clear();
  EXPECT_EQ(PlainNode::SaveBTOASqueeze(out, number), 4);
  EXPECT_STREQ(number, "12.5");
  char whole[] = "100";
  EXPECT_EQ(PlainNode::SaveBTOASqueeze(out, whole), 3);  // no point: zeros of the number stay
}

TEST_F(NodeMarkupTest, ReaderTurnsTagsIntoPairedNodes) {
  CTxt msg;
  ASSERT_EQ(tree.LoadHTM("<a x=\"1\">t</a>", msg), 2);
  PlainNode* a = tree.GetNode(1);
  PlainNode* close = tree.GetNode(2);
  EXPECT_STREQ(a->GetTag(), "a");
  EXPECT_EQ(a->GetParentID(), 2u);
  ASSERT_EQ(a->GetNumAttr(), 1);
  EXPECT_STREQ(a->m_arrAttr.GetAt(0)->m_txtName, "x");
  EXPECT_STREQ(a->m_arrAttr.GetAt(0)->m_txtValue, "1");
  EXPECT_STREQ(a->GetContent(), "t");
  EXPECT_EQ(a->GetDataItem(), 0u);
  EXPECT_STREQ(close->GetTag(), "/a");
  EXPECT_EQ(close->GetParentID(), 1u);
  // The data item is the offset of the tag's '<' in the text: 0 for the opening tag, 10 for the
  // closing one.
  EXPECT_EQ(close->GetDataItem(), 10u);
  EXPECT_EQ(a->GetDiff(), 1);
  EXPECT_EQ(close->GetDiff(), 1);

  ASSERT_EQ(tree.LoadHTM("<a x=1 y=2>", msg), 1);
  ASSERT_EQ(tree.GetNode(1)->GetNumAttr(), 1);
  // Without quotes, the blank and the second '=' are dropped, so everything after the first '='
  // runs together into one value.
  EXPECT_STREQ(tree.GetNode(1)->m_arrAttr.GetAt(0)->m_txtValue, "1y2");

  ASSERT_EQ(tree.LoadHTM("<a><b/><c><b>x</b></c></a>", msg), 7);
  a = tree.GetNode(1);
  // Finds node 4 although it lies inside "c". Node 2 does not match, because the slash of "<b/>"
  // stays part of its tag, "b/".
  EXPECT_EQ(a->LoadChildren("b"), 1);
  EXPECT_EQ(a->m_arrChildID.GetAt(0), 4u);
  // The distance between the IDs of a pair: 7 for "/a" less 1 for "a".
  EXPECT_EQ(a->GetDiff(), 6);
  EXPECT_EQ(a->FindChildByTag("C"), tree.GetNode(3));
  EXPECT_EQ(a->FindChildByTag("/a"), nullptr);
  EXPECT_STREQ(tree.GetNode(2)->GetTag(), "b/");
  EXPECT_EQ(tree.GetNode(2)->LoadChildren("b"), 0);
}

// The readers' attributes live in the tree: a node's go with it however it
// goes (reset, deleted, the tree read again or released), beside the ones
// AddAttr gives it, over several blocks of the tree's storage.
TEST_F(NodeMarkupTest, ReadAttributesGoWithTheirNodes) {
  // Element i takes the IDs 2i + 1 and 2i + 2, so the last opening tag, with a="2999", is node
  // 5999.
  std::string text;
  for (int i = 0; i < 3000; ++i) text += "<e a=\"" + std::to_string(i) + "\" b=\"x\">t</e>";
  CTxt msg;
  ASSERT_EQ(tree.LoadHTM(text.c_str(), msg), 6000);
  PlainNode* first = tree.GetNode(1);
  PlainNode* last = tree.GetNode(5999);
  ASSERT_NE(last->AddAttr("c", "added"), nullptr);
  EXPECT_STREQ(last->GetAttr(0)->m_txtValue, "2999");
  EXPECT_STREQ(last->GetAttr(2)->m_txtValue, "added");
  first->ResetNode();
  EXPECT_EQ(first->GetNumAttr(), 0);
  EXPECT_EQ(tree.DeleteNode(tree.GetNode(3)), 0);
  EXPECT_EQ(tree.GetNode(3), nullptr);
  // Reads over a tree in which one node was reset, one deleted and one given an extra attribute,
  // so the clearing has to cope with all three.
  ASSERT_EQ(tree.LoadHTM("<f z=\"1\">", msg), 1);
  EXPECT_STREQ(tree.GetNode(1)->GetAttr(0)->m_txtName, "z");
  ASSERT_EQ(tree.LoadHTM(text.c_str(), msg), 6000);
  EXPECT_STREQ(tree.GetNode(5999)->GetAttr(1)->m_txtName, "b");

  std::string saved = std::string(kSavedHeader) + "<ROOT>\r\n";
  for (int i = 0; i < 3000; ++i) saved += "   <e a=\"" + std::to_string(i) + "\" b=\"x\"/>\r\n";
  saved += "</ROOT>\r\n";
  // LoadTreeText makes no nodes of closing tags: ROOT and 3000 elements give 3001, and the last
  // element has the ID 3001.
  ASSERT_EQ(tree.LoadTreeText(saved.c_str(), msg), 3001);
  ASSERT_NE(tree.GetNode(3001)->AddAttr("c", "added"), nullptr);
  EXPECT_STREQ(tree.GetNode(3001)->GetAttr(0)->m_txtValue, "2999");
  tree.GetNode(2)->ResetNode();
  EXPECT_EQ(tree.DeleteNode(tree.GetNode(3)), 0);
  tree.ReleaseAllNodes();
  EXPECT_EQ(tree.GetNumNode(), 0);
}

TEST_F(NodeMarkupTest, ReaderStateTable) {
  struct Case {
    const char* text;
    // Per node: tag|content|name=value,name=value|parent
    std::vector<std::string> nodes;
    // Empty for texts with at least one tag. A text without any gives 0 nodes and a message, so
    // the two kinds of 0 can be told apart from an empty input.
    std::string msg = "";
  } cases[] = {
      {"lead<A>x = \"y\" > z</a>", {"A|x  y  z||2", "/a|||1"}},
      {"<a k=\"v <>= w\" j = 'q'>", {"a||k=v <>= w,j='q'|0"}},
      {"<a\tb>", {"a\tb|||0"}},
      {"<a \"k\"=1>", {"a||k=1|0"}},
      {"<a/ ><x y=\"1\"/>", {"a/|||0", "x||y=1,/=|0"}},
      {"</a></a><a>", {"/a|||0", "/a|||0", "a|||0"}},
      {"<a></A>>>", {"a|||2", "/A|||1"}},
      {"<a<b>c", {"ab|c||0"}},
      {"<>x</>", {"|x||2", "/|||1"}},
      {"<!--- D=\"1\" -->", {"!---||D=1,--=|0"}},
      {"no tag > at all", {}, "LoadHTM: the text holds no markup (15 bytes, no tag)"},
  };
  for (const Case& c : cases) {
    CTxt msg;
    // Stops the test on a wrong count, because the loop below uses the IDs up to the expected
    // number and a missing node would be a null pointer.
    ASSERT_EQ(tree.LoadHTM(c.text, msg), static_cast<int>(c.nodes.size())) << c.text;
    EXPECT_EQ(std::string(msg), c.msg) << c.text;
    for (unsigned long id = 1; id <= c.nodes.size(); ++id) {
      const PlainNode* n = tree.GetNode(id);
      std::string got = std::string(n->GetTag()) + "|" + n->GetContent() + "|";
      for (int i = 0; i < n->GetNumAttr(); ++i) {
        got += std::string(i ? "," : "") + static_cast<const char*>(n->m_arrAttr.GetAt(i)->m_txtName) + "=" +
               static_cast<const char*>(n->m_arrAttr.GetAt(i)->m_txtValue);
      }
      got += "|" + std::to_string(n->GetParentID());
      EXPECT_EQ(got, c.nodes[id - 1]) << c.text << " node " << id;
    }
  }
}

TEST_F(NodeMarkupTest, EmptyAndMissingFiles) {
  CTxt msg;
  // The extra node makes the count of 0 below prove that reading an empty text clears the tree.
  tree.m_RootNode.AddNode();
  EXPECT_EQ(tree.LoadHTM("", msg), 0);
  EXPECT_EQ(tree.GetNumNode(), 0);
  tree.m_RootNode.SetRootPlain(&tree);
  tree.m_RootNode.AddNode();
  dir.Write("empty.xml", "");
  EXPECT_EQ(tree.LoadFile(dir.Sub("empty.xml").c_str(), msg), 0);
  EXPECT_EQ(tree.GetNumNode(), 0);
  EXPECT_EQ(tree.LoadHTM(nullptr, msg), 0);
  const std::string missing = dir.Sub("missing.xml");
  EXPECT_EQ(tree.LoadFile(missing.c_str(), msg), -1);
  EXPECT_EQ(std::string(msg), ":Cannot open '" + missing + "' (" + std::strerror(ENOENT) + ")");
}

TEST_F(NodeMarkupTest, ContentAndValuesComeBackAfterSaveAndLoad) {
  const char* texts[] = {"a=b", "C:\\temp\\new", "x \"q\" & <y> 'z'", "\\n stays a backslash", "\x01\x7f\xe9"};
  PlainNode* top = Add(&tree.m_RootNode, "top");
  for (const char* t : texts) Add(top, "v", t, {{"val", t}});
  const std::string path = dir.Sub("t.xml");
  Save(top);
  // A second tree, so the texts found can have come from the file alone.
  RootPlainNode back;
  CTxt msg;
  ASSERT_GT(back.LoadFile(path.c_str(), msg), 0);
  int found = 0;
  for (unsigned long id = 1; id <= static_cast<unsigned long>(back.GetNumNode()); ++id) {
    PlainNode* n = back.GetNode(id);
    // Skips the nodes with other tags. The remaining ones come in the order in which they were
    // added, so `found` also picks the text to compare with.
    if (std::strcmp(n->GetTag(), "v") != 0) continue;
    CTxt content;
    // Reading keeps the escapes in place, so content is decoded by GetContentBin and the attribute
    // value by XML2Txt.
    n->GetContentBin(content);
    EXPECT_STREQ(content, texts[found]);
    std::vector<char> value(static_cast<std::size_t>(n->m_arrAttr.GetAt(0)->m_txtValue.GetLength()) + 1);
    PlainNode::XML2Txt(n->m_arrAttr.GetAt(0)->m_txtValue, value.data());
    EXPECT_STREQ(value.data(), texts[found]);
    ++found;
  }
  EXPECT_EQ(found, 5);
}

TEST_F(NodeMarkupTest, AWriteFailureKeepsTheOldFile) {
  PlainNode* top = Add(&tree.m_RootNode, "top", "new");
  // One child takes 32 bytes in the file (3 of indent, 7 + 12 + 8 of markup and text, 2 of line
  // end), so 100 of them pass 3000 bytes and the largest limit below still cuts the save short.
  for (int i = 0; i < 100; ++i) Add(top, "child", "some content");
  const std::string old = dir.Write("t.xml", "old file");
  for (long long limit : {0LL, 10LL, 500LL, 3000LL}) {
    platform::SetWriteLimitSeam(limit);
    Save(top, nullptr, "t.xml", PlainNode::kSaveShowBox);
    // The limit is lifted before the checks, so that it covers the save and nothing else.
    platform::SetWriteLimitSeam(-1);
    EXPECT_LT(result, 0) << limit;
    EXPECT_EQ(ReadAll(old), "old file") << limit;
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"t.xml"}) << limit << ": no temporary file is left";
    EXPECT_NE(message.find("t.xml"), std::string::npos) << message;
  }
  EXPECT_EQ(boxes.size(), 4u);
  // A folder where the file should be: it cannot be opened.
  std::filesystem::create_directories(dir.Sub("d.xml"));
  Save(top, nullptr, "d.xml");
  EXPECT_EQ(result, -2);
  EXPECT_EQ(message.rfind("Save: Cannot open file '", 0), 0u) << message;
}

TEST_F(NodeMarkupTest, BackupKeepsThePreviousVersion) {
  PlainNode* top = Add(&tree.m_RootNode, "top", "v2");
  std::filesystem::create_directories(dir.Sub("data"));
  const std::string target = dir.Write("data/tree.xml", "version 1");
  Save(top, nullptr, "data/tree.xml", PlainNode::kSaveBackup);
  EXPECT_EQ(result, 1);
  // The copy goes to "Backup" in the current folder, which the fixture sets to the temporary one,
  // not beside the target in "data". Its name starts with the date and time of the fixed clock.
  EXPECT_EQ(ReadAll(dir.Sub("Backup/20240131_090507_tree.xml")), "version 1");
  EXPECT_EQ(ReadAll(target), std::string(kSavedHeader) + "<ROOT>v2</ROOT>\r\n");
  // Nothing to keep for a new file.
  Save(top, nullptr, "data/fresh.xml", PlainNode::kSaveBackup);
  EXPECT_EQ(result, 1);
  EXPECT_FALSE(std::filesystem::exists(dir.Sub("Backup/20240131_090507_fresh.xml")));
  // A backup that cannot be written leaves the target alone.
  std::filesystem::remove_all(dir.Sub("Backup"));
  // A plain file with that name keeps the folder from being created, so the backup has to fail.
  dir.Write("Backup", "a file where the folder belongs");
  Save(top, nullptr, "data/fresh.xml", PlainNode::kSaveBackup);
  EXPECT_EQ(result, PlainNode::kSaveBackupError);
  EXPECT_EQ(ReadAll(dir.Sub("data/fresh.xml")), std::string(kSavedHeader) + "<ROOT>v2</ROOT>\r\n");
}

TEST_F(NodeMarkupTest, ContentBinOfEmptyContent) {
  PlainNode node;
  // Starts with a text so that the check below shows an empty content clears it.
  CTxt out("x");
  EXPECT_EQ(node.GetContentBin(out), 0);
  EXPECT_EQ(out.GetLength(), 0);
  node.SetContent("&lt;b&gt;");
  // The return value is the length after decoding: "<b>" has 3 characters, its escaped form 9.
  EXPECT_EQ(node.GetContentBin(out), 3);
  EXPECT_STREQ(out, "<b>");
  EXPECT_EQ(node.PersistPreSave(nullptr), 0);
}

}  // namespace
}  // namespace karvel
