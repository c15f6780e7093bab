// Reading a file of PlainNode::SaveXML back into its tree. The reader
// follows the writer's layout exactly (see PlainNode.h): the date comment
// line, then per element its indentation, '<', the tag, the attributes as
// ' name="value"', and "/>", or '>' with the content and either the closing
// tag or a line end, the children and the indented closing tag. Anything
// else stops the read with the line and what was expected there. It keeps
// its own stack of open elements, so depth costs no more than breadth.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "karvel/nodes/RootPlainNode.h"
#include "karvel/nodes/detail/MarkupText.h"
#include "karvel/nodes/detail/NewText.h"
#include "karvel/nodes/detail/NodeArena.h"
#include "karvel/nodes/detail/ReadLimits.h"

namespace karvel {
namespace {

constexpr std::string_view kTopTag = "ROOT";

class TreeReader {
 public:
  // The attributes go to `attrSlots`, the tree's arena of attributes.
  TreeReader(RootPlainNode& tree, detail::NodeArena::Attrs& attrSlots, std::string_view text)
      : m_tree(tree), m_attrSlots(attrSlots), m_text(text) {}

  // The number of nodes; -2 too deep; -3 (with the place in `msg`) not a saved file.
  int Run(CTxt& msg) {
    if (!Header()) return Refuse(msg, "the comment line <!--- Date=\"YYYYMMDD\" Time=\"HHMMSS\" Machine=\"...\" -->");
    m_tree.m_RootNode.SetRootPlain(&m_tree);
    do {
      if (!m_open.empty()) {
        const Close close = Closing();
        if (close == Close::kTaken) continue;
        if (close == Close::kWrong) {
          return Refuse(msg, ("the closing tag </" + std::string(m_open.back().tag) + ">").c_str());
        }
      }
      if (m_open.size() >= static_cast<std::size_t>(RootPlainNode::kMaxDepth)) {
        m_tree.ReleaseAllNodes();
        return detail::RefuseDepth(msg, static_cast<long long>(m_pos));
      }
      if (const char* expected = Element()) return Refuse(msg, expected);
    } while (!m_open.empty());
    if (m_pos != m_text.size()) return Refuse(msg, "the end of the file after </ROOT>");
    return m_tree.GetNumNode();
  }

 private:
  struct Open {
    PlainNode* node;
    std::string_view tag;
  };

  bool Take(std::string_view s) {
    if (m_text.substr(m_pos, s.size()) != s) return false;
    m_pos += s.size();
    return true;
  }
  bool Digits(std::size_t n) {
    if (m_text.size() - m_pos < n) return false;
    if (!std::all_of(m_text.begin() + static_cast<std::ptrdiff_t>(m_pos),
                     m_text.begin() + static_cast<std::ptrdiff_t>(m_pos + n),
                     [](char c) { return c >= '0' && c <= '9'; }))
      return false;
    m_pos += n;
    return true;
  }
  // The bytes from here on while `keep` holds for them (not taken beyond).
  template <class Keep>
  std::string_view Span(Keep keep) {
    const std::size_t start = m_pos;
    while (m_pos < m_text.size() && keep(static_cast<unsigned char>(m_text[m_pos]))) ++m_pos;
    return m_text.substr(start, m_pos - start);
  }
  // The bytes from here up to the next `stop` (not taken), or to the end.
  std::string_view RunTo(char stop) {
    const std::size_t start = m_pos;
    m_pos = std::min(m_text.find(stop, m_pos), m_text.size());
    return m_text.substr(start, m_pos - start);
  }
  std::string_view Name() { return Span(IsMarkupNameByte); }
  bool Indent(std::size_t level) {
    return Take(std::string_view(Blanks(), 3 * std::min<std::size_t>(level, PlainNode::kMaxIndentLevel)));
  }
  static const char* Blanks() {
    static const std::string blanks(3 * static_cast<std::size_t>(PlainNode::kMaxIndentLevel), ' ');
    return blanks.c_str();
  }

  bool Header() {
    if (!Take("<!--- Date=\"") || !Digits(8) || !Take("\" Time=\"") || !Digits(6) || !Take("\" Machine=\""))
      return false;
    const std::size_t end = m_text.find("\" -->\r\n", m_pos);
    if (end == std::string_view::npos) return false;
    m_pos = end + 7;
    return true;
  }

  enum class Close { kNone, kTaken, kWrong };
  // The indented closing tag of the innermost open element, taken when it
  // is there; kWrong for another closing tag in its place.
  Close Closing() {
    const std::size_t at = m_pos;
    if (!Indent(m_open.size() - 1) || !Take("</")) {
      m_pos = at;
      return Close::kNone;
    }
    if (!Take(m_open.back().tag) || !Take(">\r\n")) {
      m_pos = at;
      return Close::kWrong;
    }
    m_open.pop_back();
    return Close::kTaken;
  }

  // One element at the level of the open elements: null, or what was expected.
  const char* Element() {
    const std::size_t level = m_open.size();
    if (!Indent(level)) return "the indentation of the next element or closing tag";
    if (!Take("<")) return "'<' and a tag";
    const std::string_view tag = level == 0 ? (Take(kTopTag) ? kTopTag : std::string_view()) : Name();
    if (tag.empty()) return level == 0 ? "<ROOT" : "a tag";
    PlainNode* node = level == 0 ? m_tree.m_RootNode.AddNode() : m_open.back().node->AddNode();
    SetText(node->m_txtTag, tag, false);
    while (Take(" ")) {
      const std::string_view name = Name();
      if (name.empty() || !Take("=\"")) return "an attribute: name=\"value\"";
      const std::string_view value = RunTo('"');
      if (!Take("\"")) return "the closing '\"' of an attribute value";
      auto* attr = new (m_attrSlots.Take()) PlainNodeAttr;
      node->m_arrAttr.Add(attr);
      SetText(attr->m_txtName, name, false);
      SetText(attr->m_txtValue, value, true);
    }
    if (Take("/>\r\n")) return nullptr;
    if (!Take(">")) return "'>' or \"/>\" and a line end";
    const std::string_view content = Span([](unsigned char c) { return c != '<' && c != '\r' && c != '\n'; });
    SetText(node->m_txtContent, content, true);
    if (Take("\r\n")) {
      m_open.push_back({node, tag});
      return nullptr;
    }
    if (content.empty() || !Take("</") || !Take(tag) || !Take(">\r\n")) return "the closing tag after the content";
    return nullptr;
  }

  // The unset `text` = `s`, decoded when `escaped`; nothing for an empty `s`.
  void SetText(CTxt& text, std::string_view s, bool escaped) {
    if (!escaped || (s.find('&') == std::string_view::npos && s.find('\\') == std::string_view::npos)) {
      detail::SetNewText(text, s);
      return;
    }
    m_scratch.assign(s);
    m_decoded.resize(s.size() + 1);
    std::size_t written = 0;
    DecodeMarkup(m_scratch.c_str(), m_decoded.data(), &written);
    detail::SetNewText(text, std::string_view(m_decoded.data(), written));
  }

  int Refuse(CTxt& msg, const char* expected) {
    m_tree.ReleaseAllNodes();
    const std::size_t at = std::min(m_pos, m_text.size());
    const long long line = 1 + std::count(m_text.begin(), m_text.begin() + static_cast<std::ptrdiff_t>(at), '\n');
    const std::size_t lineStart = m_text.rfind('\n', at == 0 ? 0 : at - 1);
    const long long column =
        static_cast<long long>(at - (lineStart == std::string_view::npos || at == 0 ? 0 : lineStart + 1)) + 1;
    msg.Format(":Not a saved node file: %s expected at line %lld, column %lld", expected, line, column);
    return -3;
  }

  RootPlainNode& m_tree;
  detail::NodeArena::Attrs& m_attrSlots;
  std::string_view m_text;
  std::size_t m_pos = 0;
  std::vector<Open> m_open;
  std::string m_scratch;
  std::string m_decoded;
};

}  // namespace

int RootPlainNode::LoadTreeText(const char* text, CTxt& msg) {
  ReleaseAllNodes();
  const std::string_view all = text ? std::string_view(text) : std::string_view();
  // Every element of a saved file opens with one '<' that is not "</"; the
  // comment line takes one more.
  const auto tags = static_cast<long long>(std::count(all.begin(), all.end(), '<'));
  long long closing = 0;
  for (std::size_t at = all.find("</"); at != std::string_view::npos; at = all.find("</", at + 2)) ++closing;
  const long long elements = tags - closing - 1;
  if (elements > kMaxNodes) return detail::RefuseNodeCount(msg, elements);
  if (elements > 0) ReserveNodes(static_cast<int>(elements));
  TreeReader reader(*this, m_pArena->AttrSlots(), all);
  return reader.Run(msg);
}

int RootPlainNode::LoadTree(const char* path, CTxt& msg) {
  return LoadFileWith(path, msg, &RootPlainNode::LoadTreeText);
}

}  // namespace karvel
