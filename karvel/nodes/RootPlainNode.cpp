/*
 * Keeps the flat node list and edits, searches and dumps it. An id is a list index plus one, so
 * nodes refer to each other by number and GetNode turns a number back into a pointer. Creation
 * takes a slot from the arena and then a list element; deletion unlinks the node from its parent,
 * walks its subtree, and empties each element before the slot goes back. The searches and the dump
 * therefore have to step over null elements.
 */
#include "karvel/nodes/RootPlainNode.h"

#include <algorithm>
#include <string>
#include <utility>

#include "karvel/base/Log.h"
#include "karvel/nodes/detail/AppendFormat.h"
#include "karvel/nodes/detail/NodeArena.h"
#include "karvel/nodes/detail/TagText.h"
#include "karvel/platform/StdioFile.h"
#include "karvel/services/RunCommand.h"

namespace karvel {

RootPlainNode::RootPlainNode() : m_pIFDelNode(nullptr), m_pArena(std::make_unique<detail::NodeArena>()) {
  m_arrNodes.SetSizeInit(0, 50);
}

// The release has to run in the body, while list and arena both exist: m_pArena is declared last,
// so it is the first member to be destroyed.
RootPlainNode::~RootPlainNode() { ReleaseAllNodes(); }

PlainNode* RootPlainNode::GetNode(unsigned long id) const {
  // Zero is rejected before the subtraction, which would wrap on an unsigned id. With 3 elements,
  // ids 1 to 3 map to indexes 0 to 2.
  if (id == 0 || id > static_cast<unsigned long>(m_arrNodes.GetSize())) return nullptr;
  return static_cast<PlainNode*>(m_arrNodes.GetAt(static_cast<int>(id - 1)));
}

PlainNode* RootPlainNode::AddNodeToRootList(unsigned long parentID) {
  auto* node = new (m_pArena->NodeSlots().Take()) PlainNode;
  if (m_arrNodes.Add(node) < 0) {
    // The list does not hold this node, so ReleaseAllNodes would never reach it.
    DestroyNode(node);
    return nullptr;
  }
  // Read after Add, so the count includes the new node: the first one gets id 1 and sits at index
  // 0.
  node->m_nPlainID = static_cast<std::uint32_t>(m_arrNodes.GetSize());
  node->m_nParentID = static_cast<std::uint32_t>(parentID);
  node->m_pRootPlain = this;
  node->m_nNest = m_RootNode.m_nNest;
  return node;
}

void RootPlainNode::ReserveNodes(int n) {
  // A negative count would become a huge one in the cast to size_t below.
  if (n <= 0) return;
  m_arrNodes.SetSize(n);
  m_pArena->NodeSlots().ReserveFirst(static_cast<std::size_t>(n));
}

namespace {

// Destroys `object` in its slot of `slots`, or deletes it when it was made
// on the heap.
template <class Slots, class T>
void DestroyIn(Slots& slots, T* object) {
  if (!slots.Holds(object)) {
    delete object;
    return;
  }
  // The destructor runs before the slot is given back, since a returned slot may be handed out
  // again.
  object->~T();
  slots.Give(object);
}

}  // namespace

void RootPlainNode::DestroyNode(PlainNode* node) { DestroyIn(m_pArena->NodeSlots(), node); }

void RootPlainNode::DestroyAttr(PlainNodeAttr* attr) { DestroyIn(m_pArena->AttrSlots(), attr); }

void RootPlainNode::ReleaseAllNodes() {
  for (int i = 0; i < m_arrNodes.GetSize(); ++i) {
    if (auto* node = static_cast<PlainNode*>(m_arrNodes.GetAt(i))) DestroyNode(node);
  }
  m_arrNodes.RemoveAll();
  // Only after the loop, because the nodes destroyed there live in the arena's blocks.
  m_pArena->Clear();
  m_RootNode.ResetNode();
}

int RootPlainNode::DeleteNode(PlainNode* node) {
  if (node == &m_RootNode) return -2;
  // Comparing pointers, not just ids, turns away a node of another tree whose id also exists here.
  if (!node || GetNode(node->m_nPlainID) != node) return -1;
  PlainNode* parent = node->m_nParentID == 0 ? &m_RootNode : GetNode(node->m_nParentID);
  if (parent) parent->DeleteChild(node);
  // Post-order, because the callback destroys the node it is given; a parent must outlive the
  // visit to its children.
  node->IterateNodes(PlainNode::kIterPostOrder | PlainNode::kIterLog, DeleteNodeIt, this, nullptr);
  return 0;
}

int RootPlainNode::DeleteNodeIt(PlainNode* node, void* tree, void* /*p2*/) {
  auto* root = static_cast<RootPlainNode*>(tree);
  if (!node || !root || root->GetNode(node->m_nPlainID) != node) return -1;
  LogTrace("XML", 0, "Delete Node: %s (%d)", node->GetTag(), static_cast<int>(node->m_nPlainID));
  // Emptied rather than removed, so later nodes keep their index and id; done first, while the id
  // can still be read from the node.
  root->m_arrNodes.SetAt(static_cast<int>(node->m_nPlainID - 1), nullptr);
  root->DestroyNode(node);
  return 1;
}

int RootPlainNode::MoveChild(int how, PlainNode* node) {
  PlainNode* parent = node ? node->GetParent() : nullptr;
  if (!parent) return -1;
  const int i = parent->GetChildIdx(node);
  if (i < 0) return -2;
  const int n = parent->GetNumChildren();
  int other = -1;
  switch (how) {
    case 1: other = i > 0 ? i - 1 : -1; break;
    case 2: other = i < n - 1 ? i + 1 : -1; break;
    case 3: other = i > 0 ? 0 : -1; break;
    case 4: other = i < n - 1 ? n - 1 : -1; break;
    default: break;
  }
  // An exchange, not a shift: for children a, b, c, d, moving c with 3 gives c, b, a, d. At an
  // edge nothing moves and the result is still 0.
  if (other >= 0) std::swap(parent->m_arrChildID.ElementAt(i), parent->m_arrChildID.ElementAt(other));
  return 0;
}

namespace {

// The first node of list indexes [from, to) (to the end for `to` <= 0) that `match` accepts.
template <class Match>
PlainNode* FindInRange(const SPtrArray& nodes, int from, int to, Match match) {
  // With 10 elements, from 4 and to 6 tests indexes 4 and 5, which are ids 5 and 6; to 0 or 50
  // ends at 10.
  const int end = (to <= 0 || to > nodes.GetSize()) ? nodes.GetSize() : to;
  for (int i = std::max(from, 0); i < end; ++i) {
    auto* node = static_cast<PlainNode*>(nodes.GetAt(i));
    if (node && match(*node)) return node;
  }
  return nullptr;
}

}  // namespace

PlainNode* RootPlainNode::FindTag(const char* tag, int from, int to) const {
  return FindInRange(m_arrNodes, from, to, [&](const PlainNode& n) { return detail::SameTag(n.m_txtTag, tag); });
}

PlainNode* RootPlainNode::FindContent(const char* content, int from, int to) const {
  return FindInRange(m_arrNodes, from, to, [&](const PlainNode& n) {
    // Blanks stay significant here, unlike in FindContentTag, and a null content matches nothing.
    return content && CompareText(detail::Without(n.m_txtContent, "\r\n\t").c_str(), content, 1) == 0;
  });
}

PlainNode* RootPlainNode::FindContentTag(const char* tag, const char* content, int from, int to) const {
  return FindInRange(m_arrNodes, from, to, [&](const PlainNode& n) {
    if (!detail::SameTag(n.m_txtTag, tag)) return false;
    if (!content) return true;
    // Only the node's text is squeezed, so the caller passes content already free of these
    // characters. Content "<ab" matches a node holding "x A B", squeezed to "xAB".
    const std::string squeezed = detail::Without(n.m_txtContent, "\r\n\t ");
    if (content[0] == '<') return FindNoCase(squeezed.c_str(), content + 1) >= 0;
    return CompareText(squeezed.c_str(), content, 1) == 0;
  });
}

void RootPlainNode::ShowNodes(int open) const {
  std::FILE* f = platform::OpenFile("Nodes.txt", "wb");
  if (!f) return;
  std::string out;
  for (int i = 0; i < m_arrNodes.GetSize(); ++i) {
    const auto* node = static_cast<const PlainNode*>(m_arrNodes.GetAt(i));
    if (!node) continue;
    detail::AppendFormat(out, "%4d. %-24.24s (Parent=%d, Nest=%d, Attr=%d, Data=%d), Content=\"%s\"\r\n",
                         static_cast<int>(node->m_nPlainID), node->GetTag(), static_cast<int>(node->m_nParentID),
                         static_cast<int>(node->m_nNest), node->GetNumAttr(), static_cast<int>(node->m_dwDataItem),
                         node->GetContent());
    for (int a = 0; a < node->GetNumAttr(); ++a) {
      const PlainNodeAttr* attr = node->m_arrAttr.GetAt(a);
      detail::AppendFormat(out, "      %s=\"%s\"\r\n", static_cast<const char*>(attr->m_txtName),
                           static_cast<const char*>(attr->m_txtValue));
    }
  }
  const bool written = platform::WriteBytes(f, out.data(), out.size()) == out.size();
  // The close comes first in the condition so that it also runs after a short write.
  if (platform::CloseFile(f) != 0 || !written) {
    LogTrace("PlainNode", 0, "ShowNodes: Cannot write Nodes.txt in the current folder; check the disk and try again");
    return;
  }
  if (open == 1) RunCommand("Nodes.txt", 1);
}

}  // namespace karvel
