#include "karvel/nodes/PlainNode.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "karvel/base/Log.h"
#include "karvel/base/TextHelpers.h"
#include "karvel/nodes/RootPlainNode.h"
#include "karvel/nodes/detail/TagText.h"

namespace karvel {

PlainNode::PlainNode() : m_nPlainID(0), m_nParentID(0), m_dwDataItem(0), m_nNest(0), m_pRootPlain(nullptr) {}

PlainNode::~PlainNode() { ResetNode(); }

void PlainNode::ResetNode() {
  if (m_dwDataItem != 0 && m_pRootPlain && m_pRootPlain->m_pIFDelNode) m_pRootPlain->m_pIFDelNode(this);
  for (int i = 0; i < m_arrAttr.GetSize(); ++i) {
    PlainNodeAttr* attr = m_arrAttr.GetAt(i);
    if (m_pRootPlain) {
      m_pRootPlain->DestroyAttr(attr);
    } else {
      delete attr;
    }
  }
  m_arrAttr.RemoveAll();
  m_arrChildID.RemoveAll();
  m_nPlainID = m_nParentID = m_dwDataItem = m_nNest = 0;
  m_pRootPlain = nullptr;
}

PlainNode* PlainNode::AddNode() { return InsertChildAt(GetNumChildren()); }

PlainNode* PlainNode::InsertChild(int pos, int before) {
  const long long at = before ? static_cast<long long>(pos) : static_cast<long long>(pos) + 1;
  return InsertChildAt(static_cast<int>(std::clamp<long long>(at, 0, GetNumChildren())));
}

PlainNode* PlainNode::InsertChildAt(int at) {
  if (!m_pRootPlain) {
    LogTrace("PlainNode", 0, "Missing m_pRootPlain!");
    return nullptr;
  }
  ++m_pRootPlain->m_RootNode.m_nNest;
  PlainNode* node = m_pRootPlain->AddNodeToRootList(m_nPlainID);
  if (node) m_arrChildID.InsertAt(at, node->m_nPlainID);
  return node;
}

PlainNode* PlainNode::InsertSibling(int before) {
  if (!m_pRootPlain) {
    LogTrace("PlainNode", 0, "Missing m_pRootPlain!");
    return nullptr;
  }
  PlainNode* parent = m_pRootPlain->GetNode(m_nParentID);
  if (!parent) {
    LogTrace("PlainNode", 0, "No Parent!");
    return nullptr;
  }
  const int idx = parent->GetChildIdx(this);
  if (idx < 0) {
    LogTrace("PlainNode", 0, "Corrupted Child list!");
    return nullptr;
  }
  return parent->InsertChild(idx, before);
}

int PlainNode::DeleteChild(PlainNode* child) {
  const int idx = GetChildIdx(child);
  if (idx >= 0) m_arrChildID.RemoveAt(idx);
  return idx;
}

PlainNode* PlainNode::GetChild(unsigned long i) const {
  if (!m_pRootPlain || i >= static_cast<unsigned long>(GetNumChildren())) return nullptr;
  return m_pRootPlain->GetNode(m_arrChildID.GetAt(static_cast<int>(i)));
}

int PlainNode::GetChildIdx(const PlainNode* child) const {
  if (!child || child->m_pRootPlain != m_pRootPlain) return -1;
  const std::uint32_t* first = m_arrChildID.GetData();
  const std::uint32_t* last = first + GetNumChildren();
  const std::uint32_t* hit = std::find(first, last, child->m_nPlainID);
  return hit == last ? -1 : static_cast<int>(hit - first);
}

PlainNode* PlainNode::GetParent() const { return m_pRootPlain ? m_pRootPlain->GetNode(m_nParentID) : nullptr; }

int PlainNode::GetNumDesc(int /*level*/) const {
  int count = 0;
  std::vector<const PlainNode*> pending{this};
  while (!pending.empty()) {
    const PlainNode* node = pending.back();
    pending.pop_back();
    for (int i = 0; i < node->GetNumChildren(); ++i) {
      if (const PlainNode* child = node->GetChild(static_cast<unsigned long>(i))) {
        ++count;
        pending.push_back(child);
      }
    }
  }
  return count;
}

int PlainNode::SortChildren(int (*cmp)(const void*, const void*)) {
  if (!m_pRootPlain || !cmp || GetNumChildren() < 2) return 0;
  std::vector<PlainNode*> live;
  std::vector<std::uint32_t> gone;
  for (int i = 0; i < GetNumChildren(); ++i) {
    if (PlainNode* child = GetChild(static_cast<unsigned long>(i))) {
      live.push_back(child);
    } else {
      gone.push_back(m_arrChildID.GetAt(i));
    }
  }
  // The elements are the node pointers: the caller's comparison receives
  // pointers to them.
  std::qsort(live.data(), live.size(), sizeof(PlainNode*), cmp);  // NOLINT(bugprone-sizeof-expression)
  int i = 0;
  for (const PlainNode* child : live) m_arrChildID.SetAt(i++, child->m_nPlainID);
  for (std::uint32_t id : gone) m_arrChildID.SetAt(i++, id);
  return 0;
}

PlainNodeAttr* PlainNode::AddAttr(const char* name, const char* value) {
  auto* attr = new PlainNodeAttr(name, value);
  m_arrAttr.Add(attr);
  return attr;
}

PlainNodeAttr* PlainNode::GetAttr(unsigned long i) const {
  if (!m_pRootPlain || i >= static_cast<unsigned long>(GetNumAttr())) return nullptr;
  return m_arrAttr.GetAt(static_cast<int>(i));
}

PlainNodeAttr* PlainNode::FindAttr(const char* name) const {
  for (int i = 0; i < GetNumAttr(); ++i) {
    PlainNodeAttr* attr = m_arrAttr.GetAt(i);
    if (CompareText(attr->m_txtName, name, 1) == 0) return attr;
  }
  return nullptr;
}

int PlainNode::GetAttrInt(const char* name, int* out) const {
  const PlainNodeAttr* attr = FindAttr(name);
  if (!attr) return -1;
  *out = std::atoi(attr->m_txtValue);
  return 0;
}

int PlainNode::GetAttrHex(const char* name, unsigned long* out) const {
  const PlainNodeAttr* attr = FindAttr(name);
  if (!attr) return -1;
  *out = static_cast<unsigned int>(HexToIntTrim(attr->m_txtValue));
  return 0;
}

int PlainNode::GetAttrText(const char* name, CTxt& out) const {
  out.Empty();
  if (const PlainNodeAttr* attr = FindAttr(name)) out.SetTxt(attr->m_txtValue);
  return out.GetLength();
}

int PlainNode::GetAttrList(CTxt& out) const {
  out.Empty();
  std::string list;
  for (int i = 0; i < GetNumAttr(); ++i) {
    const PlainNodeAttr* attr = m_arrAttr.GetAt(i);
    if (i > 0) list += ", ";
    list.append(attr->m_txtName).append("=\"").append(attr->m_txtValue).append("\"");
  }
  if (!list.empty()) out.SetTxt(list.c_str());
  return GetNumAttr();
}

PlainNode* PlainNode::FindTag(const char* tag) {
  // Pre-order: the children are stacked last to first.
  std::vector<PlainNode*> pending{this};
  while (!pending.empty()) {
    PlainNode* node = pending.back();
    pending.pop_back();
    if (detail::SameTag(node->m_txtTag, tag)) return node;
    for (int i = node->GetNumChildren(); i-- > 0;) {
      if (PlainNode* child = node->GetChild(static_cast<unsigned long>(i))) pending.push_back(child);
    }
  }
  return nullptr;
}

PlainNode* PlainNode::FindChild(const char* tag, const char* content) const {
  if (!content) return nullptr;
  for (int i = 0; i < GetNumChildren(); ++i) {
    PlainNode* child = GetChild(static_cast<unsigned long>(i));
    if (child && detail::SameTag(child->m_txtTag, tag) &&
        CompareText(detail::Without(child->m_txtContent, "\r\n\t ").c_str(), content, 1) == 0) {
      return child;
    }
  }
  return nullptr;
}

int PlainNode::IterateNodes(unsigned short flags, IterateFn fn, void* p1, void* p2) {
  long sum = 0;
  IterateNodesDescend(flags, fn, p1, p2, &sum);
  return static_cast<int>(sum);
}

// The walk keeps a stack of the nodes it is in. Each node below the first
// sums its own subtree, which its parent takes as one result: an error ends
// that subtree only, a hit with kIterStopAtHit ends the whole walk.
int PlainNode::IterateNodesDescend(unsigned short flags, IterateFn fn, void* p1, void* p2, long* sum) {
  struct Frame {
    PlainNode* node;
    int next;  // the next child to enter
    long sum;  // of this subtree
  };
  const bool post = (flags & kIterPostOrder) != 0;
  const bool stopAtHit = (flags & kIterStopAtHit) != 0;
  std::vector<Frame> stack;
  int result = 0;  // of the innermost node once its walk ends
  // Enters `node`; true when its walk ends at once (in `result`).
  const auto enter = [&](PlainNode* node) {
    stack.push_back({node, 0, 0});
    if (flags & kIterLog) LogTrace("Iterate", 0, "Node: %s (%d)", node->GetTag(), static_cast<int>(node->m_nPlainID));
    if (post) return false;
    result = fn(node, p1, p2);
    if (result < 0) return true;
    if (result > 0) stack.back().sum += result;
    return result > 0 && stopAtHit;
  };
  bool ended = enter(this);
  for (;;) {
    if (!ended) {
      Frame& f = stack.back();
      if (f.next < f.node->GetNumChildren()) {
        if (PlainNode* child = f.node->GetChild(static_cast<unsigned long>(f.next++))) ended = enter(child);
        continue;
      }
      result = 0;
      if (post) {
        result = fn(f.node, p1, p2);  // may delete the node: nothing of it is read after the call
        if (result > 0) f.sum += result;
      }
      ended = true;
      continue;
    }
    const long subtree = stack.back().sum;
    stack.pop_back();
    if (stack.empty()) {
      *sum += subtree;
      return result;
    }
    const int sub = static_cast<int>(subtree);
    ended = false;
    if (sub > 0) {
      stack.back().sum += sub;
      if (stopAtHit) {
        result = sub;
        ended = true;
      }
    }
  }
}

void PlainNode::ShowCh() const {
  for (int i = 0; i < GetNumChildren(); ++i) {
    if (const PlainNode* child = GetChild(static_cast<unsigned long>(i))) {
      LogTrace("Nodes", 1, "[%2d] ID=%d, Tag=%s, Attr=%d, Ch=%d", i, static_cast<int>(child->m_nPlainID),
               child->GetTag(), child->GetNumAttr(), child->GetNumChildren());
    } else {
      LogTrace("Nodes", 1, "[%2d] NULL", i);
    }
  }
}

int PlainNode::GetDiff() const {
  const long long diff = static_cast<long long>(m_nParentID) - m_nPlainID;
  return diff > 0 ? static_cast<int>(diff) : 1;
}

int PlainNode::LoadChildren(const char* tag) {
  m_arrChildID.RemoveAll();
  if (!m_pRootPlain) return 0;
  for (std::uint32_t id = m_nPlainID + 1; id < m_nParentID; ++id) {
    const PlainNode* node = m_pRootPlain->GetNode(id);
    if (node && detail::SameTag(node->m_txtTag, tag)) m_arrChildID.Add(id);
  }
  return GetNumChildren();
}

PlainNode* PlainNode::FindChildByTag(const char* tag) const {
  if (!m_pRootPlain) return nullptr;
  for (std::uint32_t id = m_nPlainID + 1; id < m_nParentID; ++id) {
    PlainNode* node = m_pRootPlain->GetNode(id);
    if (node && detail::SameTag(node->m_txtTag, tag)) return node;
  }
  return nullptr;
}

int PlainNode::PersistPreSave(char* /*data*/) { return 0; }

}  // namespace karvel
