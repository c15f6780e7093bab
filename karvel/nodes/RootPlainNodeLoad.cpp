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
// Texts are collected per node and assigned once, attributes are made in
// the tree's arena of attributes, and pairing keeps a stack of unpaired
// nodes per tag name, so the whole read is linear in the text.
// The nesting depth of a tag is the number of paired elements (opening tag
// before it, its closing tag after it) around it: unpaired tags such as
// "<br>" nest nothing.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "karvel/base/TextHelpers.h"
#include "karvel/nodes/RootPlainNode.h"
#include "karvel/nodes/detail/NewText.h"
#include "karvel/nodes/detail/NodeArena.h"
#include "karvel/nodes/detail/ReadLimits.h"
#include "karvel/platform/Memory.h"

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

// The number of '<' in `text`, counted in runs short enough for byte-sized
// counters, which the compiler turns into wide compares.
std::size_t CountTags(const char* text, std::size_t size) {
  constexpr std::size_t kRun = 255;
  std::size_t tags = 0;
  for (std::size_t at = 0; at < size; at += kRun) {
    const std::size_t end = std::min(size, at + kRun);
    unsigned char run = 0;
    for (std::size_t i = at; i < end; ++i) run = static_cast<unsigned char>(run + (text[i] == '<' ? 1 : 0));
    tags += run;
  }
  return tags;
}

// The first byte from `p` on that `stop` holds; `end` is the text's
// terminating zero, and `stop` one of the three tables (`kind` 0 text, 1 tag,
// 2 quoted value). Where the processor has 16-byte compares the bytes are
// taken 16 at a time while 16 are left.
const unsigned char* SkipRun(const unsigned char* p, const unsigned char* end, const bool* stop, int kind) {
#if defined(__SSE2__)
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i open = _mm_set1_epi8('<');
  const __m128i close = _mm_set1_epi8('>');
  const __m128i equals = _mm_set1_epi8('=');
  const __m128i blank = _mm_set1_epi8(' ');
  while (end - p >= 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i hits = _mm_cmpeq_epi8(v, quote);
    if (kind != 2) {
      hits = _mm_or_si128(hits, _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, open), _mm_cmpeq_epi8(v, close)),
                                             _mm_cmpeq_epi8(v, equals)));
      if (kind == 1) hits = _mm_or_si128(hits, _mm_cmpeq_epi8(v, blank));
    }
    const int mask = _mm_movemask_epi8(hits);
    if (mask != 0) return p + __builtin_ctz(static_cast<unsigned>(mask));
    p += 16;
  }
#else
  (void)end;
  (void)kind;
#endif
  while (!stop[*p]) ++p;
  return p;
}

class TagScanner {
 public:
  // The attributes go to `attrSlots`, the tree's arena of attributes.
  TagScanner(RootPlainNode& tree, detail::NodeArena::Attrs& attrSlots, const char* text, std::size_t size)
      : m_tree(tree), m_attrSlots(attrSlots), m_text(text), m_size(size) {}

  // The number of nodes, or -2 when elements nest deeper than the bound.
  int Run(CTxt& msg) {
    const StopTables& stops = Stops();
    const auto* p = reinterpret_cast<const unsigned char*>(m_text);
    const unsigned char* end = p + m_size;
    State state = kText;
    bool quoted = false;
    for (;;) {
      const int kind = state == kText ? 0 : state == kQuoted ? 2 : 1;
      const bool* stop = kind == 0 ? stops.text : kind == 2 ? stops.quoted : stops.tag;
      const unsigned char* run = p;
      p = SkipRun(p, end, stop, kind);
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
            StartNode(reinterpret_cast<const char*>(p - 1) - m_text);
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
    FinishNode();
    if (const std::size_t at = TooDeep(); at != kNotTooDeep) {
      m_tree.ReleaseAllNodes();
      return detail::RefuseDepth(msg, static_cast<long long>(at));
    }
    return m_tree.GetNumNode();
  }

 private:
  static constexpr std::size_t kNotTooDeep = static_cast<std::size_t>(-1);

  // One text of a node, gathered from the runs the scanner finds. A text of
  // one run (the usual case) stays where it is in the markup; a second run
  // copies it into the field's own string.
  class Field {
   public:
    void Clear() {
      m_at = nullptr;
      m_size = 0;
      m_copied = false;
    }
    void Append(const char* s, std::size_t n) {
      if (!m_copied) {
        if (m_size == 0) {
          m_at = s;
          m_size = n;
          return;
        }
        m_own.assign(m_at, m_size);
        m_copied = true;
      }
      m_own.append(s, n);
    }
    // Valid until the next Append or Clear.
    std::string_view View() const { return m_copied ? std::string_view(m_own) : std::string_view(m_at, m_size); }

   private:
    const char* m_at = nullptr;
    std::size_t m_size = 0;
    bool m_copied = false;
    std::string m_own;
  };

  struct AttrFields {
    Field name, value;
  };

  void Collect(State state, const char* s, std::size_t n) {
    switch (state) {
      case kText:
        if (m_node) m_content.Append(s, n);
        break;
      case kTag: m_tag.Append(s, n); break;
      case kBetween:
      case kName: m_attrs[m_current].name.Append(s, n); break;
      case kAfterEquals:
      case kQuoted: m_attrs[m_current].value.Append(s, n); break;
    }
  }

  void StartNode(std::ptrdiff_t offset) {
    FinishNode();
    m_node = m_tree.AddNodeToRootList(0);
    if (!m_node) throw std::bad_alloc();
    m_node->m_dwDataItem = static_cast<std::uint32_t>(offset);
  }

  // Attributes are gathered for the node and created when it is finished.
  void StartAttr() {
    m_current = m_attrCount++;
    if (m_attrs.size() < m_attrCount) m_attrs.resize(m_attrCount);
    m_attrs[m_current].name.Clear();
    m_attrs[m_current].value.Clear();
  }

  void FinishAttr() { m_current = kNoAttr; }

  // '>' outside a quoted value.
  void EndTag() {
    FinishAttr();
    const std::string_view tag = m_tag.View();
    if (!m_node || tag.empty() || tag[0] != '/' || m_node->m_nParentID != 0) return;
    std::vector<std::uint32_t>* stack = Stack(tag.substr(1), false);
    if (!stack || stack->empty()) return;
    const std::uint32_t partner = stack->back();
    stack->pop_back();
    m_tree.GetNode(partner)->m_nParentID = m_node->m_nPlainID;
    m_node->m_nParentID = partner;
    if (m_nest.size() < m_node->m_nPlainID) m_nest.resize(static_cast<std::size_t>(m_tree.GetNumNode()), 0);
    m_nest[partner - 1] = 1;
    m_nest[m_node->m_nPlainID - 1] = -1;
  }

  // The offset of the first tag nested more than kMaxDepth elements deep,
  // or kNotTooDeep.
  std::size_t TooDeep() const {
    long long depth = 0;
    for (std::size_t i = 0; i < m_nest.size(); ++i) {
      depth += m_nest[i];
      if (depth > RootPlainNode::kMaxDepth) return m_tree.GetNode(static_cast<unsigned long>(i) + 1)->m_dwDataItem;
    }
    return kNotTooDeep;
  }

  // Gives the current node its texts and, while unpaired, enters it in the
  // stack of its tag.
  void FinishNode() {
    if (!m_node) return;
    FinishAttr();
    detail::SetNewText(m_node->m_txtTag, m_tag.View());
    detail::SetNewText(m_node->m_txtContent, m_content.View());
    if (m_attrCount > 0) {
      m_node->m_arrAttr.SetSize(static_cast<int>(m_attrCount));
      for (std::size_t i = 0; i < m_attrCount; ++i) {
        auto* attr = new (m_attrSlots.Take()) PlainNodeAttr;
        m_node->m_arrAttr.SetAt(static_cast<int>(i), attr);
        detail::SetNewText(attr->m_txtName, m_attrs[i].name.View());
        detail::SetNewText(attr->m_txtValue, m_attrs[i].value.View());
      }
    }
    if (m_node->m_nParentID == 0) Stack(m_tag.View(), true)->push_back(m_node->m_nPlainID);
    m_tag.Clear();
    m_content.Clear();
    m_attrCount = 0;
    m_node = nullptr;
  }

  // The stack of unpaired nodes of the tag `key`; made when `make`, else null
  // when there is none. The last one asked for is kept at hand.
  std::vector<std::uint32_t>* Stack(std::string_view key, bool make) {
    if (m_last && NoCaseEqual{}(m_lastKey, key)) return m_last;
    auto it = m_open.find(key);
    if (it == m_open.end()) {
      if (!make) return nullptr;
      it = m_open.emplace(std::string(key), std::vector<std::uint32_t>{}).first;
    }
    m_lastKey.assign(key);
    m_last = &it->second;
    return m_last;
  }

  RootPlainNode& m_tree;
  detail::NodeArena::Attrs& m_attrSlots;
  const char* m_text;
  std::size_t m_size;
  PlainNode* m_node = nullptr;
  static constexpr std::size_t kNoAttr = static_cast<std::size_t>(-1);
  std::vector<AttrFields> m_attrs;
  std::size_t m_attrCount = 0;
  std::size_t m_current = kNoAttr;
  Field m_tag, m_content;
  std::string m_lastKey;
  std::vector<std::uint32_t>* m_last = nullptr;
  std::unordered_map<std::string, std::vector<std::uint32_t>, NoCaseHash, NoCaseEqual> m_open;
  // Per node: +1 for an opening tag that was paired, -1 for its closing
  // tag; up to the last closing tag paired.
  std::vector<signed char> m_nest;
};

}  // namespace

int RootPlainNode::LoadHTM(const char* text, CTxt& msg) {
  ReleaseAllNodes();
  m_arrNodes.SetSizeInit(1000, 1000);
  if (!text || !*text) return 0;
  // Room for every tag at once, so that the fixed grow step never copies the
  // list and the nodes fill one block.
  const std::size_t size = std::strlen(text);
  const std::size_t tags = CountTags(text, size);
  if (tags > static_cast<std::size_t>(kMaxNodes)) return detail::RefuseNodeCount(msg, static_cast<long long>(tags));
  ReserveNodes(static_cast<int>(tags));
  TagScanner scanner(*this, m_pArena->AttrSlots(), text, size);
  const int nodes = scanner.Run(msg);
  if (nodes == 0)
    msg.Format("LoadHTM: the text holds no markup (%llu bytes, no tag)", static_cast<unsigned long long>(size));
  return nodes;
}

int RootPlainNode::LoadFileWith(const char* path, CTxt& msg, int (RootPlainNode::*read)(const char*, CTxt&)) {
  CTxt text;
  const int rc = text.LoadFromFile(path);
  if (rc < 0) {
    // The text holds the reason, with the path and the system's words.
    msg.Format(":%s", static_cast<const char*>(text));
    return -1;
  }
  return (this->*read)(text, msg);
}

int RootPlainNode::LoadFile(const char* path, CTxt& msg) { return LoadFileWith(path, msg, &RootPlainNode::LoadHTM); }

}  // namespace karvel
