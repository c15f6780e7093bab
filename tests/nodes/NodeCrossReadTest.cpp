// Files the writer writes, read back by two independent markup parsers and by
// the tree's own reader: all three find the tree that was saved.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "NodeFixture.h"
#include "karvel/nodes/PlainNode.h"
#include "karvel/nodes/RootPlainNode.h"

#if defined(KARVEL_HAVE_PUGIXML)
#include <pugixml.hpp>
#endif
#if defined(KARVEL_HAVE_LIBXML2)
#include <libxml/parser.h>
#include <libxml/tree.h>
#endif

namespace karvel {
namespace {

using test::ReadAll;

// A tree as a markup reader sees it: the first content line, the attributes.
struct Element {
  std::string tag;
  std::vector<std::pair<std::string, std::string>> attrs;
  std::string text;
  std::vector<Element> children;
  // Compares the children recursively, and attributes and children in order, so a reader that
  // finds the same parts in another order counts as wrong.
  bool operator==(const Element&) const = default;
};

// GoogleTest uses this to print both trees when a comparison fails. The brackets make blanks and
// empty values visible.
std::ostream& operator<<(std::ostream& os, const Element& e) {
  os << "<" << e.tag;
  for (const auto& [n, v] : e.attrs) os << " " << n << "=[" << v << "]";
  os << ">[" << e.text << "]";
  for (const Element& c : e.children) os << c;
  return os << "</" << e.tag << ">";
}

// Without a line break the search gives npos and the whole string is returned. "ab\r\ncd" gives
// "ab", and a string that starts with a break gives an empty one.
std::string FirstLine(const std::string& s) { return s.substr(0, s.find_first_of("\r\n")); }

// What the saved file should hold for `node` at `level`.
Element Expected(const PlainNode& node, int level) {
  // The top node is expected under the name ROOT whatever its own tag is; the nodes below it keep
  // theirs.
  Element e{level == 0 ? "ROOT" : node.GetTag(), {}, FirstLine(node.GetContent()), {}};
  for (int i = 0; i < node.GetNumAttr(); ++i) {
    const PlainNodeAttr* a = node.GetAttr(static_cast<unsigned long>(i));
    // An attribute without a name is not expected in the file.
    if (a->m_txtName.IsFilled()) e.attrs.emplace_back(a->m_txtName, a->m_txtValue);
  }
  for (int i = 0; i < node.GetNumChildren(); ++i)
    e.children.push_back(Expected(*node.GetChild(static_cast<unsigned long>(i)), level + 1));
  return e;
}

#if defined(KARVEL_HAVE_PUGIXML) || defined(KARVEL_HAVE_LIBXML2)
// Parsers give characters as UTF-8; the writer's references name bytes.
std::string Bytes(const char* utf8) {
  std::string out;
  // A null pointer gives an empty string; libxml2 returns null for the value of an empty
  // attribute.
  for (const auto* p = reinterpret_cast<const unsigned char*>(utf8); p && *p; ++p) {
    if (*p < 0x80) {
      out += static_cast<char>(*p);
    } else {
      // Joins a two-byte sequence into one byte: C3 A9 gives (3 << 6) | 29 = E9 in hexadecimal.
      // This holds for characters up to U+00FF, which is enough because TreeMaker puts in single
      // bytes.
      out += static_cast<char>(((p[0] & 0x1F) << 6) | (p[1] & 0x3F));
      ++p;
    }
  }
  return out;
}
#endif

// Random trees whose names are XML names. Content and values draw on every
// byte the parsers accept: with `allControls` all bytes from 1, otherwise
// none of the control characters that XML 1.0 refuses even as references.
class TreeMaker {
 public:
  TreeMaker(unsigned seed, bool allControls) : rng_(seed), allControls_(allControls) {}
  void Fill(PlainNode* node, int depth) {
    node->SetTag(Name().c_str());
    if (Pick(3) > 0) node->SetContent(Text().c_str());
    const int attrs = Pick(4);
    // The index at the end keeps the names within one element distinct, as XML allows no attribute
    // twice. Two equal random names become "a_0" and "a_1".
    for (int i = 0; i < attrs; ++i) node->AddAttr((Name() + "_" + std::to_string(i)).c_str(), Text().c_str());
    // Nodes at depth 4 get no children, which ends the recursion. With at most four children each,
    // a tree has at most 1 + 4 + 16 + 64 + 256 = 341 nodes.
    const int children = depth < 4 ? Pick(5) : 0;
    for (int i = 0; i < children; ++i) Fill(node->AddNode(), depth + 1);
  }

 private:
  // Gives 0 to n - 1; n must be positive, or the remainder is undefined.
  int Pick(int n) { return static_cast<int>(rng_() % static_cast<unsigned>(n)); }
  std::string Name() {
    static const char kFirst[] = "abcXYZ_";
    static const char kRest[] = "abcXYZ_-.019";
    // The - 1 leaves out the terminating zero of the array. Digits, "-" and "." are found just in
    // kRest, because an XML name cannot start with them.
    std::string s(1, kFirst[Pick(sizeof kFirst - 1)]);
    for (int n = Pick(6); n > 0; --n) s += kRest[Pick(sizeof kRest - 1)];
    return s;
  }
  std::string Text() {
    static const char kSpecial[] = "\"&'<>=\\ \t\r\nab";
    std::string s;
    for (int n = Pick(12); n > 0; --n) {
      if (Pick(2)) {
        s += kSpecial[Pick(sizeof kSpecial - 1)];
        continue;
      }
      // Gives 1 to 255. Zero is left out because the text is passed on as a C string and would end
      // there.
      int c = 1 + Pick(255);
      if (!allControls_ && c < 32 && c != '\t' && c != '\n' && c != '\r') c = 'z';
      s += static_cast<char>(c);
    }
    return s;
  }
  std::mt19937 rng_;
  bool allControls_;
};

// The tree the node reader finds in a saved file: closing tags close, "x/"
// and an attribute "/" close at once, the comment line is left out.
Element FromOwnReader(const char* path) {
  RootPlainNode tree;
  CTxt msg;
  EXPECT_GT(tree.LoadFile(path, msg), 0) << msg;
  Element top;
  // `open` is the path from the holder `top` down to the element being filled. The reader gives a
  // flat list in which a closing tag is a node of its own, so the nesting is rebuilt here.
  std::vector<Element*> open{&top};
  for (unsigned long id = 1; id <= static_cast<unsigned long>(tree.GetNumNode()); ++id) {
    PlainNode* n = tree.GetNode(id);
    std::string tag = n->GetTag();
    if (tag.rfind("!", 0) == 0) continue;
    if (tag.rfind("/", 0) == 0) {
      open.pop_back();
      continue;
    }
    Element e;
    bool closed = !tag.empty() && tag.back() == '/';
    if (closed) tag.pop_back();
    e.tag = tag;
    for (int i = 0; i < n->GetNumAttr(); ++i) {
      const PlainNodeAttr* a = n->m_arrAttr.GetAt(i);
      if (std::strcmp(a->m_txtName, "/") == 0) {
        closed = true;
        continue;
      }
      // Has room for the stored value and its terminating zero, which relies on decoding not
      // making the text longer.
      std::vector<char> value(static_cast<std::size_t>(a->m_txtValue.GetLength()) + 1);
      PlainNode::XML2Txt(a->m_txtValue, value.data());
      e.attrs.emplace_back(a->m_txtName, value.data());
    }
    if (!closed) {
      CTxt content;
      n->GetContentBin(content);
      e.text = FirstLine(static_cast<const char*>(content));
    }
    open.back()->children.push_back(e);
    // Points at the copy inside the tree, not at the local `e`. The pointer stays valid although
    // push_back can move children: a sibling is added only after this element was closed and taken
    // off the path.
    if (!closed) open.push_back(&open.back()->children.back());
  }
  // Just the holder may remain, otherwise opening and closing tags did not match.
  EXPECT_EQ(open.size(), 1u) << path;
  return top.children.empty() ? Element{} : top.children.front();
}

#if defined(KARVEL_HAVE_PUGIXML)
Element FromPugi(const pugi::xml_node& node) {
  Element e{node.name(), {}, {}, {}};
  for (const pugi::xml_attribute& a : node.attributes()) e.attrs.emplace_back(a.name(), Bytes(a.value()));
  std::string text;
  for (const pugi::xml_node& c : node.children()) {
    if (c.type() == pugi::node_element) e.children.push_back(FromPugi(c));
    // Child elements split the text into pieces, so these are joined before the first line is
    // taken.
    if (c.type() == pugi::node_pcdata) text += Bytes(c.value());
  }
  e.text = FirstLine(text);
  return e;
}
#endif

#if defined(KARVEL_HAVE_LIBXML2)
Element FromLibxml(xmlDoc* doc, xmlNode* node) {
  Element e{reinterpret_cast<const char*>(node->name), {}, {}, {}};
  for (xmlAttr* a = node->properties; a; a = a->next) {
    // The string is allocated by libxml2 and is freed after Bytes has copied it.
    xmlChar* v = xmlNodeListGetString(doc, a->children, 1);
    e.attrs.emplace_back(reinterpret_cast<const char*>(a->name), Bytes(reinterpret_cast<const char*>(v)));
    xmlFree(v);
  }
  std::string text;
  for (xmlNode* c = node->children; c; c = c->next) {
    if (c->type == XML_ELEMENT_NODE) e.children.push_back(FromLibxml(doc, c));
    if (c->type == XML_TEXT_NODE) text += Bytes(reinterpret_cast<const char*>(c->content));
  }
  e.text = FirstLine(text);
  return e;
}
#endif

class NodeCrossReadTest : public test::NodeFixture {
 protected:
  // Saves a random tree of `seed`; its path and the expected tree.
  std::pair<std::string, Element> SaveRandom(unsigned seed, bool allControls) {
    RootPlainNode t;
    t.m_RootNode.SetRootPlain(&t);
    PlainNode* top = t.m_RootNode.AddNode();
    TreeMaker(seed, allControls).Fill(top, 0);
    const std::string path = dir.Sub("r" + std::to_string(seed) + ".xml");
    CTxt msg;
    EXPECT_GT(PlainNode::SaveXML(path.c_str(), msg, top, 0, nullptr), 0) << msg;
    // The expected tree is built here because `t` and its nodes end with this function; Element
    // holds copies.
    return {path, Expected(*top, 0)};
  }
};

TEST_F(NodeCrossReadTest, OwnReaderFindsTheSavedTree) {
  for (unsigned seed = 1; seed <= 30; ++seed) {
    const auto [path, expected] = SaveRandom(seed, true);
    EXPECT_EQ(FromOwnReader(path.c_str()), expected) << "seed " << seed;
  }
}

TEST_F(NodeCrossReadTest, PugixmlFindsTheSavedTree) {
#if defined(KARVEL_HAVE_PUGIXML)
  for (unsigned seed = 1; seed <= 30; ++seed) {
    const auto [path, expected] = SaveRandom(seed, true);
    pugi::xml_document doc;
    const std::string bytes = ReadAll(path);
    // Keeping whitespace-only text preserves contents made of blanks, and keeping comments makes
    // the header line visible to the check below. The default conversions of line ends and
    // attribute blanks are left out, so characters are compared as written.
    const pugi::xml_parse_result ok =
        doc.load_buffer(bytes.data(), bytes.size(), pugi::parse_escapes | pugi::parse_ws_pcdata | pugi::parse_comments);
    ASSERT_TRUE(ok) << ok.description() << " at " << ok.offset << " seed " << seed;
    EXPECT_STREQ(doc.first_child().value(), "- Date=\"20240131\" Time=\"090507\" Machine=\"TESTBOX\" ");
    EXPECT_EQ(FromPugi(doc.document_element()), expected) << "seed " << seed;
  }
#else
  GTEST_SKIP() << "pugixml is not available for this build";
#endif
}

TEST_F(NodeCrossReadTest, Libxml2FindsTheSavedTree) {
#if defined(KARVEL_HAVE_LIBXML2)
  for (unsigned seed = 1; seed <= 30; ++seed) {
    const auto [path, expected] = SaveRandom(seed, false);
    const std::string bytes = ReadAll(path);
    xmlDoc* doc = xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), "saved.xml", nullptr, XML_PARSE_NONET);
    ASSERT_NE(doc, nullptr) << "seed " << seed;
    EXPECT_EQ(FromLibxml(doc, xmlDocGetRootElement(doc)), expected) << "seed " << seed;
    // Comes after the comparison, because the nodes belong to the document.
    xmlFreeDoc(doc);
  }
#else
  GTEST_SKIP() << "libxml2 is not available for this build";
#endif
}

}  // namespace
}  // namespace karvel
