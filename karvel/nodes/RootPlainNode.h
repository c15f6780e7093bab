// RootPlainNode: a tree of PlainNode objects, and the markup reader.
//
// The tree owns every node in one flat list in order of creation; element i
// holds the node with id i + 1. A deleted node leaves a null element, so ids
// never change. The nodes AddNodeToRootList makes live in blocks the tree
// holds (the room of a deleted one is used again); a node the caller puts
// into the list itself is deleted with delete. The root node (m_RootNode,
// id 0) is not in the list; callers give it its tree with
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
  // LoadHTM refuses markup with more open elements than this at one time.
  static constexpr int kMaxOpenElements = 1000000;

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
  // Reads the file and LoadHTM's its text. -1 with ":Cannot read %s (%d)" in
  // `msg` when it cannot be read; an empty file gives an empty tree and 0,
  // as LoadHTM of an empty text does.
  int LoadFile(const char* path, CTxt& msg);
  // Replaces the tree by the tags of `text` (null: none), one node per tag
  // in a flat list, each closing tag paired with the nearest unpaired
  // opening tag of its name (ignoring case). Returns the number of nodes;
  // -2 with an empty tree and the reason in `msg` when more than
  // kMaxOpenElements elements are open at one time.
  int LoadHTM(const char* text, CTxt& msg);

  // --- Members ----------------------------------------------------------------
  PlainNode m_RootNode;
  SPtrArray m_arrNodes;
  void (*m_pIFDelNode)(PlainNode*);

 private:
  // Destroys a node of the list: one of the arena goes back to it, any
  // other is deleted.
  void DestroyNode(PlainNode* node);

  // Where AddNodeToRootList makes its nodes.
  std::unique_ptr<detail::NodeArena> m_pArena;
};

}  // namespace karvel
