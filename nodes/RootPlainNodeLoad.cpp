// The markup reader: a lenient tag scanner that turns every tag of a text
// into one node of a flat list and pairs closing tags with opening tags.
//
// Character by character, with a state (text, tag name, between attributes,
// attribute name, after '=', quoted value) and a quote flag:
//  - '"' is never stored; it toggles the flag, and opens a value after '='
//    or ends a quoted value.
//  - '<' in text starts a node (its data item is the offset of the '<').
//  - '>' outside a quoted value goes back to text; when the node's tag
//    begins with '/' it is paired, once, with the nearest earlier unpaired
//    node whose tag is the rest of it (ignoring case): each gets the other's
//    id as parent id.
//  - '=' moves from an attribute name to its value and is stored only in
//    quoted values.
//  - A blank ends the tag name, is kept in text and quoted values, and is
//    dropped elsewhere.
//  - Other characters go to the content (text before the first tag is
//    dropped), the tag, a new attribute's name, the name, or the value.
// Texts are collected per node and assigned once; pairing keeps a stack of
// unpaired nodes per tag name, so the whole read is linear in the text.
#include <algorithm>
#include <cstdint>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "karvel/base/TextHelpers.h"
#include "karvel/nodes/RootPlainNode.h"

namespace karvel {
namespace {

inline unsigned char Upper(unsigned char c) { return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 32) : c; }

struct NoCaseHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const {
    std::size_t h = 14695981039346656037ull & static_cast<std::size_t>(-1);
    for (char c : s) h = (h ^ Upper(static_cast<unsigned char>(c))) * static_cast<std::size_t>(1099511628211ull);
    return h;
  }
};

struct NoCaseEqual {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
      if (Upper(static_cast<unsigned char>(a[i])) != Upper(static_cast<unsigned char>(b[i]))) return false;
    }
    return true;
  }
};

// Character classes of the scanner, one table per state: true stops a run.
struct StopTables {
  bool text[256]{};    // state 0
  bool tag[256]{};     // states 1 to 4
  bool quoted[256]{};  // state 5
  StopTables() {
    for (unsigned char c : {'\0', '"', '<', '>', '='}) text[c] = true;
    for (unsigned char c : {'\0', '"', '<', '>', '=', ' '}) tag[c] = true;
    for (unsigned char c : {'\0', '"'}) quoted[c] = true;
  }
};

const StopTables& Stops() {
  static const StopTables tables;
  return tables;
}

enum State { kText, kTag, kBetween, kName, kAfterEquals, kQuoted };

class TagScanner {
 public:
  TagScanner(RootPlainNode& tree, const char* text) : tree_(tree), text_(text) {}

  // The number of nodes, or -2 when too many elements are open.
  int Run(CTxt& msg) {
    const StopTables& stops = Stops();
    const auto* p = reinterpret_cast<const unsigned char*>(text_);
    State state = kText;
    bool quoted = false;
    for (;;) {
      const bool* stop = state == kText ? stops.text : state == kQuoted ? stops.quoted : stops.tag;
      const unsigned char* run = p;
      while (!stop[*p]) ++p;
      if (p != run) {
        if (state == kBetween) {  // a character there starts an attribute name
          StartAttr();
          state = kName;
        }
        Collect(state, reinterpret_cast<const char*>(run), static_cast<std::size_t>(p - run));
      }
      const unsigned char c = *p;
      if (c == '\0') break;
      ++p;
      switch (c) {
        case '"':
          quoted = !quoted;
          if (quoted && state == kAfterEquals) state = kQuoted;
          if (!quoted && state == kQuoted) state = kBetween;
          break;
        case '<':
          if (state == kText) {
            if (!StartNode(reinterpret_cast<const char*>(p - 1) - text_)) return Refuse(msg, p - 1);
            state = kTag;
          }
          break;
        case '>':
          EndTag();
          state = kText;
          break;
        case '=':
          if (state == kName) state = kAfterEquals;
          break;
        case ' ':
          if (state == kTag) state = kBetween;
          break;
        default: break;
      }
    }
    if (!FinishNode()) return Refuse(msg, p);
    return tree_.GetNumNode();
  }

 private:
  struct Entry {
    std::uint32_t id;
    bool counted;
  };

  void Collect(State state, const char* s, std::size_t n) {
    switch (state) {
      case kText:
        if (node_) content_.append(s, n);
        break;
      case kTag: tag_.append(s, n); break;
      case kBetween:
      case kName: attrs_[current_].first.append(s, n); break;
      case kAfterEquals:
      case kQuoted: attrs_[current_].second.append(s, n); break;
    }
  }

  bool StartNode(std::ptrdiff_t offset) {
    if (!FinishNode()) return false;
    node_ = tree_.AddNodeToRootList(0);
    if (!node_) throw std::bad_alloc();
    node_->m_dwDataItem = static_cast<std::uint32_t>(offset);
    return true;
  }

  // Attributes are gathered for the node and created when it is finished.
  void StartAttr() {
    current_ = attrCount_++;
    if (attrs_.size() < attrCount_) attrs_.resize(attrCount_);
    attrs_[current_].first.clear();
    attrs_[current_].second.clear();
  }

  void FinishAttr() { current_ = kNoAttr; }

  // '>' outside a quoted value.
  void EndTag() {
    FinishAttr();
    if (!node_ || tag_.empty() || tag_[0] != '/' || node_->m_nParentID != 0) return;
    std::vector<Entry>* stack = Stack(std::string_view(tag_).substr(1), false);
    if (!stack || stack->empty()) return;
    const Entry partner = stack->back();
    stack->pop_back();
    if (partner.counted) --openElements_;
    tree_.GetNode(partner.id)->m_nParentID = node_->m_nPlainID;
    node_->m_nParentID = partner.id;
  }

  // Gives the current node its texts and, while unpaired, enters it in the
  // stack of its tag. False when that opens one element too many.
  bool FinishNode() {
    if (!node_) return true;
    FinishAttr();
    if (!tag_.empty()) node_->m_txtTag.ReadFromRam(tag_.data(), static_cast<int>(tag_.size()));
    if (!content_.empty()) node_->m_txtContent.ReadFromRam(content_.data(), static_cast<int>(content_.size()));
    if (attrCount_ > 0) {
      node_->m_arrAttr.SetSize(static_cast<int>(attrCount_));
      for (std::size_t i = 0; i < attrCount_; ++i) {
        auto* attr = new PlainNodeAttr;
        node_->m_arrAttr.SetAt(static_cast<int>(i), attr);
        const auto& [name, value] = attrs_[i];
        if (!name.empty()) attr->m_txtName.ReadFromRam(name.data(), static_cast<int>(name.size()));
        if (!value.empty()) attr->m_txtValue.ReadFromRam(value.data(), static_cast<int>(value.size()));
      }
    }
    bool ok = true;
    if (node_->m_nParentID == 0) {
      const bool counted = OpensElement();
      Stack(tag_, true)->push_back({node_->m_nPlainID, counted});
      if (counted && ++openElements_ > RootPlainNode::kMaxOpenElements) ok = false;
    }
    tag_.clear();
    content_.clear();
    attrCount_ = 0;
    node_ = nullptr;
    return ok;
  }

  // The stack of unpaired nodes of the tag `key`; made when `make`, else null
  // when there is none. The last one asked for is kept at hand.
  std::vector<Entry>* Stack(std::string_view key, bool make) {
    if (last_ && NoCaseEqual{}(lastKey_, key)) return last_;
    auto it = open_.find(key);
    if (it == open_.end()) {
      if (!make) return nullptr;
      it = open_.emplace(std::string(key), std::vector<Entry>{}).first;
    }
    lastKey_.assign(key);
    last_ = &it->second;
    return last_;
  }

  // An opening tag that still waits for its closing tag: not a closing tag,
  // comment or declaration, not self-closed ("x/" or an attribute "/").
  bool OpensElement() const {
    if (tag_.empty() || tag_[0] == '/' || tag_[0] == '!' || tag_[0] == '?' || tag_.back() == '/') return false;
    return attrCount_ == 0 || attrs_[attrCount_ - 1].first != "/";
  }

  int Refuse(CTxt& msg, const unsigned char* at) {
    tree_.ReleaseAllNodes();
    msg.Format(":Markup nested more than %d elements deep at offset %lld; the text is not read (close its elements)",
               RootPlainNode::kMaxOpenElements, static_cast<long long>(reinterpret_cast<const char*>(at) - text_));
    return -2;
  }

  RootPlainNode& tree_;
  const char* text_;
  PlainNode* node_ = nullptr;
  static constexpr std::size_t kNoAttr = static_cast<std::size_t>(-1);
  std::vector<std::pair<std::string, std::string>> attrs_;
  std::size_t attrCount_ = 0;
  std::size_t current_ = kNoAttr;
  std::string tag_, content_;
  std::string lastKey_;
  std::vector<Entry>* last_ = nullptr;
  std::unordered_map<std::string, std::vector<Entry>, NoCaseHash, NoCaseEqual> open_;
  long long openElements_ = 0;
};

}  // namespace

int RootPlainNode::LoadHTM(const char* text, CTxt& msg) {
  ReleaseAllNodes();
  m_arrNodes.SetSizeInit(1000, 1000);
  if (!text || !*text) return 0;
  // Room for every tag at once, so that the fixed grow step never copies the list.
  const std::string_view all(text);
  const auto tags = std::count(all.begin(), all.end(), '<');
  if (tags > 0 && tags < INT32_MAX) m_arrNodes.SetSize(static_cast<int>(tags));
  TagScanner scanner(*this, text);
  return scanner.Run(msg);
}

int RootPlainNode::LoadFile(const char* path, CTxt& msg) {
  CTxt text;
  const int rc = text.LoadFromFile(path);
  if (rc < 0) {
    msg.Format(":Cannot read %s (%d)", path ? path : "", rc);
    return -1;
  }
  return LoadHTM(text, msg);
}

}  // namespace karvel
