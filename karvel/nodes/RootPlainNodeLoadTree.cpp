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
#include <string>
#include <string_view>
#include <vector>

#include "karvel/nodes/RootPlainNode.h"
#include "karvel/nodes/detail/MarkupText.h"
#include "karvel/nodes/detail/NewText.h"
#include "karvel/nodes/detail/ReadLimits.h"

namespace karvel {
namespace {

constexpr std::string_view kTopTag = "ROOT";

class TreeReader {
 public:
  TreeReader(RootPlainNode& tree, std::string_view text) : tree_(tree), text_(text) {}

  // The number of nodes; -2 too deep; -3 (with the place in `msg`) not a saved file.
  int Run(CTxt& msg) {
    if (!Header()) return Refuse(msg, "the comment line <!--- Date=\"YYYYMMDD\" Time=\"HHMMSS\" Machine=\"...\" -->");
    tree_.m_RootNode.SetRootPlain(&tree_);
    do {
      if (!open_.empty()) {
        const Close close = Closing();
        if (close == Close::kTaken) continue;
        if (close == Close::kWrong) {
          return Refuse(msg, ("the closing tag </" + std::string(open_.back().tag) + ">").c_str());
        }
      }
      if (open_.size() >= static_cast<std::size_t>(RootPlainNode::kMaxDepth)) {
        tree_.ReleaseAllNodes();
        return detail::RefuseDepth(msg, static_cast<long long>(pos_));
      }
      if (const char* expected = Element()) return Refuse(msg, expected);
    } while (!open_.empty());
    if (pos_ != text_.size()) return Refuse(msg, "the end of the file after </ROOT>");
    return tree_.GetNumNode();
  }

 private:
  struct Open {
    PlainNode* node;
    std::string_view tag;
  };

  bool Take(std::string_view s) {
    if (text_.substr(pos_, s.size()) != s) return false;
    pos_ += s.size();
    return true;
  }
  bool Digits(std::size_t n) {
    if (text_.size() - pos_ < n) return false;
    if (!std::all_of(text_.begin() + static_cast<std::ptrdiff_t>(pos_),
                     text_.begin() + static_cast<std::ptrdiff_t>(pos_ + n),
                     [](char c) { return c >= '0' && c <= '9'; }))
      return false;
    pos_ += n;
    return true;
  }
  // The bytes from here on while `keep` holds for them (not taken beyond).
  template <class Keep>
  std::string_view Span(Keep keep) {
    const std::size_t start = pos_;
    while (pos_ < text_.size() && keep(static_cast<unsigned char>(text_[pos_]))) ++pos_;
    return text_.substr(start, pos_ - start);
  }
  // The bytes from here up to the next `stop` (not taken), or to the end.
  std::string_view RunTo(char stop) {
    const std::size_t start = pos_;
    pos_ = std::min(text_.find(stop, pos_), text_.size());
    return text_.substr(start, pos_ - start);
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
    const std::size_t end = text_.find("\" -->\r\n", pos_);
    if (end == std::string_view::npos) return false;
    pos_ = end + 7;
    return true;
  }

  enum class Close { kNone, kTaken, kWrong };
  // The indented closing tag of the innermost open element, taken when it
  // is there; kWrong for another closing tag in its place.
  Close Closing() {
    const std::size_t at = pos_;
    if (!Indent(open_.size() - 1) || !Take("</")) {
      pos_ = at;
      return Close::kNone;
    }
    if (!Take(open_.back().tag) || !Take(">\r\n")) {
      pos_ = at;
      return Close::kWrong;
    }
    open_.pop_back();
    return Close::kTaken;
  }

  // One element at the level of the open elements: null, or what was expected.
  const char* Element() {
    const std::size_t level = open_.size();
    if (!Indent(level)) return "the indentation of the next element or closing tag";
    if (!Take("<")) return "'<' and a tag";
    const std::string_view tag = level == 0 ? (Take(kTopTag) ? kTopTag : std::string_view()) : Name();
    if (tag.empty()) return level == 0 ? "<ROOT" : "a tag";
    PlainNode* node = level == 0 ? tree_.m_RootNode.AddNode() : open_.back().node->AddNode();
    SetText(node->m_txtTag, tag, false);
    while (Take(" ")) {
      const std::string_view name = Name();
      if (name.empty() || !Take("=\"")) return "an attribute: name=\"value\"";
      const std::string_view value = RunTo('"');
      if (!Take("\"")) return "the closing '\"' of an attribute value";
      PlainNodeAttr* attr = node->AddAttr(nullptr, nullptr);
      SetText(attr->m_txtName, name, false);
      SetText(attr->m_txtValue, value, true);
    }
    if (Take("/>\r\n")) return nullptr;
    if (!Take(">")) return "'>' or \"/>\" and a line end";
    const std::string_view content = Span([](unsigned char c) { return c != '<' && c != '\r' && c != '\n'; });
    SetText(node->m_txtContent, content, true);
    if (Take("\r\n")) {
      open_.push_back({node, tag});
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
    scratch_.assign(s);
    decoded_.resize(s.size() + 1);
    std::size_t written = 0;
    DecodeMarkup(scratch_.c_str(), decoded_.data(), &written);
    detail::SetNewText(text, std::string_view(decoded_.data(), written));
  }

  int Refuse(CTxt& msg, const char* expected) {
    tree_.ReleaseAllNodes();
    const std::size_t at = std::min(pos_, text_.size());
    const long long line = 1 + std::count(text_.begin(), text_.begin() + static_cast<std::ptrdiff_t>(at), '\n');
    const std::size_t lineStart = text_.rfind('\n', at == 0 ? 0 : at - 1);
    const long long column =
        static_cast<long long>(at - (lineStart == std::string_view::npos || at == 0 ? 0 : lineStart + 1)) + 1;
    msg.Format(":Not a saved node file: %s expected at line %lld, column %lld", expected, line, column);
    return -3;
  }

  RootPlainNode& tree_;
  std::string_view text_;
  std::size_t pos_ = 0;
  std::vector<Open> open_;
  std::string scratch_;
  std::string decoded_;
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
  TreeReader reader(*this, all);
  return reader.Run(msg);
}

int RootPlainNode::LoadTree(const char* path, CTxt& msg) {
  return LoadFileWith(path, msg, &RootPlainNode::LoadTreeText);
}

}  // namespace karvel
