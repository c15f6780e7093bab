// RootPlainNode: a tree of PlainNode objects, and the markup reader.
//
// The tree owns every node in one flat list in order of creation; element i
// holds the node with id i + 1. A deleted node leaves a null element, so ids
// never change. The nodes AddNodeToRootList makes live in blocks the tree
// holds (the room of a deleted one is used again); a node the caller puts
// into the list itself is deleted with delete. The attributes the readers
// (LoadHTM, LoadTree) make live in blocks of the tree too: they go with
// their node (PlainNode::ResetNode), never by delete. The root node
// (m_RootNode, id 0) is not in the list; callers give it its tree with
// m_RootNode.SetRootPlain(&tree) before adding top-level nodes, and clearing
// the tree takes the tree from it again.
//
// Cost: GetNode is O(1); the Find... searches are linear in the range;
// LoadHTM is linear in the text, also for hostile markup (closing tags are
// paired through a stack per tag name, texts are collected and assigned once).
#pragma once

#include <memory>

#include "karvel/Export.h"
#include "karvel/nodes/PlainNode.h"
#include "karvel/text/CTxt.h"
#include "karvel/text/SPtrArray.h"

namespace karvel {

namespace detail {
class NodeArena;
}  // namespace detail

class KARVEL_API RootPlainNode {
 public:
  // The readers refuse a text of more nodes than this (LoadHTM: tags,
  // LoadTree: elements) and one whose elements nest deeper than kMaxDepth,
  // each with a message that names the bound. Neither bound protects the
  // reader itself (nothing in the tree recurses): they keep a hostile text
  // from taking the memory of the process, and from handing callers trees
  // deeper than any document.
  static constexpr int kMaxNodes = 20000000;
  static constexpr int kMaxDepth = 1000000;

  RootPlainNode();
  // ReleaseAllNodes, then the members go.
  ~RootPlainNode();
  RootPlainNode(const RootPlainNode&) = delete;
  RootPlainNode& operator=(const RootPlainNode&) = delete;

  // Called with every node that has a data item before it is cleared.
  void SetIFDelNode(void (*fn)(PlainNode*)) { m_pIFDelNode = fn; }
  // Elements of the node list, deleted nodes included.
  int GetNumNode() const { return m_arrNodes.GetSize(); }
  int GetNumChildren() const { return m_RootNode.GetNumChildren(); }
  PlainNode* GetChild(int i) const { return i < 0 ? nullptr : m_RootNode.GetChild(static_cast<unsigned long>(i)); }
  // The node with `id`; null for 0, beyond the list and for a deleted node.
  PlainNode* GetNode(unsigned long id) const;
  // A new node at the end of the list: id = the new count, parent `parentID`,
  // this tree, nest = the creation counter. Not entered in any child list.
  // Null when the list cannot grow.
  PlainNode* AddNodeToRootList(unsigned long parentID);
  // Deletes every node (the delete callback sees each one with a data item),
  // empties the list, then resets the root node.
  void ReleaseAllNodes();
  // Takes `node` out of its parent's children (the root node's for a
  // top-level node) when it is there, then deletes it and its descendants,
  // children first. 0; -1 when `node` is not a node of this tree; -2 for the
  // root node, which is never deleted.
  int DeleteNode(PlainNode* node);
  // Callback of that deletion (`tree` the RootPlainNode; `p2` unused): logs
  // "Delete Node: %s (%d)", empties the node's element, deletes the node, 1.
  // -1, deleting nothing, for a node that is not in the tree's list.
  static int DeleteNodeIt(PlainNode* node, void* tree, void* p2);
  // Moves `node` among its parent's children: `how` 1 one up, 2 one down,
  // 3 exchanged with the first child, 4 with the last; other values nothing.
  // 0; -1 when the node has no parent node; -2 when the parent's children do
  // not hold it.
  int MoveChild(int how, PlainNode* node);
  // The first node at list index `from` ... `to` - 1 (to the end for `to`
  // 0 or less) whose tag equals `tag` ignoring case.
  PlainNode* FindTag(const char* tag, int from, int to) const;
  // The same range; content without CR, LF and tabs equals `content` ignoring case.
  PlainNode* FindContent(const char* content, int from, int to) const;
  // The same range; the tag equals `tag` and (for a `content`) the content
  // without CR, LF, tabs and blanks equals `content` ignoring case, or, for
  // a `content` beginning with '<', contains the rest of it.
  PlainNode* FindContentTag(const char* tag, const char* content, int from, int to) const;
  // Writes "Nodes.txt" in the current folder: one line per node (deleted
  // ones left out) and one per attribute. With `open` 1 it is then opened
  // with RunCommand. Nothing when the file cannot be created.
  void ShowNodes(int open) const;

  // --- Reading (RootPlainNodeLoad.cpp) ---------------------------------------
  // Reads the file and LoadHTM's its text. -1 with ":" and CTxt::LoadFromFile's
  // message (the path and the system's reason) in `msg` when it cannot be
  // read; an empty file gives an empty tree and 0, as LoadHTM of an empty
  // text does.
  int LoadFile(const char* path, CTxt& msg);
  // Replaces the tree by the tags of `text` (null: none), one node per tag
  // in a flat list, each closing tag paired with the nearest unpaired
  // opening tag of its name (ignoring case). A text that is not empty but
  // gives no node leaves "LoadHTM: the text holds no markup (<n> bytes, no
  // tag)" in `msg` (still 0, not a failure). Returns the number of nodes;
  // -2 with an empty tree and the reason in `msg` for more than kMaxNodes
  // tags, or a tag inside more than kMaxDepth paired elements (an opening
  // tag before it whose closing tag comes after it; unpaired tags such as
  // "<br>" nest nothing).
  int LoadHTM(const char* text, CTxt& msg);

  // --- Reading a saved tree back (RootPlainNodeLoadTree.cpp) -----------------
  // Replaces the tree by the one a file of PlainNode::SaveXML holds: the
  // top element becomes a child of m_RootNode tagged "ROOT" (the tag the
  // file gives it) and every element a node with its children linked as
  // AddNode links them, in the order of the file (ids in pre-order);
  // attribute values and contents are decoded. SaveXML of the top node then
  // writes the file again, byte for byte, but for the date comment. A node
  // written without its children (at the save's level limit) reads as a
  // node without children. Returns the number of nodes; -1 with the
  // reason in `msg` as LoadFile; -2 with an empty tree and the bound
  // in `msg` for more than kMaxNodes elements or elements nested more than
  // kMaxDepth deep; -3 with an empty tree and, in `msg`, the line and what
  // was expected there, for a text (an empty one too) that is not such a
  // file.
  int LoadTree(const char* path, CTxt& msg);
  int LoadTreeText(const char* text, CTxt& msg);

  // --- Members ----------------------------------------------------------------
  PlainNode m_RootNode;
  SPtrArray m_arrNodes;
  void (*m_pIFDelNode)(PlainNode*);

 private:
  // Reads the file at `path` and hands its text to `read` (LoadHTM or
  // LoadTreeText); -1 with ":" and CTxt::LoadFromFile's message in `msg`
  // when it cannot be read.
  int LoadFileWith(const char* path, CTxt& msg, int (RootPlainNode::*read)(const char*, CTxt&));
  // Room for `n` nodes that AddNodeToRootList will make, in the list and
  // in one block of the arena when it has none yet.
  void ReserveNodes(int n);
  // Destroys a node of the list: one of the arena goes back to it, any
  // other is deleted.
  void DestroyNode(PlainNode* node);
  // Destroys an attribute of a node of this tree (PlainNode::ResetNode):
  // one of the arena goes back to it, any other is deleted.
  void DestroyAttr(PlainNodeAttr* attr);
  friend class PlainNode;

  // Where AddNodeToRootList makes its nodes.
  std::unique_ptr<detail::NodeArena> m_pArena;
};

}  // namespace karvel
