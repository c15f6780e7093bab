// PlainNode: one node of a tagged-text tree (see RootPlainNode for the tree).
//
// A node has a tag, a content text, attributes it owns (in order of adding,
// names may repeat), a free data item for its owner, and its children as a
// list of ids. Ids are 1-based positions in the tree's node list and never
// change; the root node of a tree has id 0. Navigation goes through the
// tree (GetNode), so a node without a tree has no reachable children.
//
// In a document read by RootPlainNode::LoadHTM the nodes form a flat list of
// tags: the parent id of an opening tag is the id of its closing tag and the
// other way round, and no child lists are built (see LoadChildren).
//
// Markup saving (SaveXML and the Save... pieces) writes one element per node,
// indented by three blanks per level (levels past kMaxIndentLevel are
// indented as that level, so that a deep tree makes a file linear in its
// size), under a top element always named ROOT:
//   <!--- Date="YYYYMMDD" Time="HHMMSS" Machine="name" -->CR LF
//   <ROOT a="1">CR LF
//      <child/>CR LF
//      <other>its whole content</other>CR LF
//   </ROOT>CR LF
// Attribute values and content are escaped: the five entities for '"' '&'
// '\'' '<' '>', "&#xHH;" for bytes below 32 (line breaks included), 127 and
// from 128 up, and also for '=' and '\' (which the reader would otherwise
// drop or decode), so that GetContentBin gives the text back. Tag and
// attribute names are written as they are; a save refuses a name that would
// not read back as itself: an empty tag (which becomes NOTAG) and an empty
// attribute name (whose attribute is left out) aside, a name may hold no
// blank, no byte below 32, no 127 and none of '"' '<' '>' '=' '/'.
// RootPlainNode::LoadTree reads such a file back into the tree it was
// saved from.
//
// Nothing here recurses: walks, searches, counts and saves keep their own
// stack, so a chain of a million nodes is as safe as a flat list.
#pragma once

#include <cstdint>
#include <string>

#include "karvel/Export.h"
#include "karvel/compat/CArray.h"
#include "karvel/compat/CPtrArray.h"
#include "karvel/compat/CTypedPtrArray.h"
#include "karvel/nodes/PlainNodeAttr.h"
#include "karvel/nodes/SaveInfo.h"
#include "karvel/text/CTxt.h"

namespace karvel {

class RootPlainNode;

// The framework's array of 32-bit values, as the child list uses it.
using CDWordArray = CArray<std::uint32_t, std::uint32_t>;

class KARVEL_API PlainNode {
 public:
  // Callback of the walks: negative is an error, 0 goes on, positive counts a hit.
  using IterateFn = int (*)(PlainNode* node, void* p1, void* p2);
  // Walk flags.
  static constexpr unsigned short kIterPostOrder = 1;  // call after the children
  static constexpr unsigned short kIterLog = 2;        // log "Node: %s (%d)" per node
  static constexpr unsigned short kIterStopAtHit = 4;  // stop at the first positive result
  // SaveXML flags.
  static constexpr long kSaveBackup = 0x10;   // copy the previous file into "Backup" first
  static constexpr long kSaveShowBox = 0x20;  // show failures in a message box
  // Save failures besides -1 (out of memory) and -2 (cannot create the file).
  static constexpr int kSaveWriteError = -3;   // a write or the commit to disk failed
  static constexpr int kSaveBackupError = -4;  // the previous file could not be copied
  static constexpr int kSaveRenameError = -5;  // the new file could not replace the old one
  static constexpr int kSaveNameError = -6;    // a tag or attribute name would not read back
  // Levels deeper than this are indented as this level.
  static constexpr int kMaxIndentLevel = 64;

  PlainNode();
  // ResetNode, then the members go.
  ~PlainNode();
  PlainNode(const PlainNode&) = delete;
  PlainNode& operator=(const PlainNode&) = delete;

  // --- Accessors ------------------------------------------------------------
  const char* GetTag() const { return m_txtTag; }
  void SetTag(const char* tag) { m_txtTag.SetTxt(tag); }
  const char* GetContent() const { return m_txtContent; }
  void SetContent(const char* content) { m_txtContent.SetTxt(content); }
  unsigned long GetPlainID() const { return m_nPlainID; }
  unsigned long GetParentID() const { return m_nParentID; }
  unsigned long GetNest() const { return m_nNest; }
  void NestIncr() { ++m_nNest; }
  // Not below 0.
  void NestDecr() {
    if (m_nNest > 0) --m_nNest;
  }
  unsigned long GetDataItem() const { return m_dwDataItem; }
  void SetDataItem(unsigned long item) { m_dwDataItem = static_cast<std::uint32_t>(item); }
  RootPlainNode* GetRootPlain() const { return m_pRootPlain; }
  void SetRootPlain(RootPlainNode* tree) { m_pRootPlain = tree; }
  int GetNumChildren() const { return m_arrChildID.GetSize(); }
  int GetNumAttr() const { return m_arrAttr.GetSize(); }

  // --- Structure --------------------------------------------------------------
  // Tells the tree's delete callback about a node with a data item (when the
  // node has a tree with a callback), deletes the attributes, empties the
  // child list and zeroes ids, nest, data item and tree. Tag and content stay.
  void ResetNode();
  // A new last child (the tree's creation counter goes up first). Null, with
  // "Missing m_pRootPlain!" logged, for a node without a tree.
  PlainNode* AddNode();
  // A new child after the child at `pos` (`before` 0) or before it; a
  // position outside the list counts as its nearest end. Null as AddNode.
  PlainNode* InsertChild(int pos, int before);
  // A new sibling after (`before` 0) or before this node. Null, logged, for a
  // node without a tree ("Missing m_pRootPlain!"), when the parent id names
  // no node ("No Parent!", so always below the root node) and when the
  // parent's children lack this node ("Corrupted Child list!").
  PlainNode* InsertSibling(int before);
  // Takes `child`'s id out of the child list (the node stays); its former
  // index, or -1 when it is not a child.
  int DeleteChild(PlainNode* child);
  // The child at `i`; null beyond the list, without a tree, for a deleted child.
  PlainNode* GetChild(unsigned long i) const;
  // Index of `child` among the children; -1 when absent (or null).
  int GetChildIdx(const PlainNode* child) const;
  int FindChild(const PlainNode* child) const { return GetChildIdx(child); }
  // The node whose id is the parent id; null for none (and below the root node).
  PlainNode* GetParent() const;
  // Descendants below this node (deleted children count nothing); `level`
  // has no effect.
  int GetNumDesc(int level) const;
  // Sorts the children with qsort; `cmp` receives two PlainNode** entries.
  // Deleted children keep to the end of the list. Nothing without a tree or
  // below 2 children. Returns 0.
  int SortChildren(int (*cmp)(const void*, const void*));

  // --- Attributes ---------------------------------------------------------------
  // Appends an attribute (the node owns it) and returns it.
  PlainNodeAttr* AddAttr(const char* name, const char* value);
  // The attribute at `i`; null beyond the list and for a node without a tree.
  PlainNodeAttr* GetAttr(unsigned long i) const;
  // The first attribute named `name` ignoring case; null when none.
  PlainNodeAttr* FindAttr(const char* name) const;
  // -1 when missing; otherwise `*out` = atoi of the value, 0.
  int GetAttrInt(const char* name, int* out) const;
  // -1 when missing; otherwise `*out` = HexToIntTrim of the value, 0.
  int GetAttrHex(const char* name, unsigned long* out) const;
  // `out` is emptied, then gets the value when there is one; `out`'s length.
  int GetAttrText(const char* name, CTxt& out) const;
  // `out` = every attribute as name="value", joined by ", "; the count.
  int GetAttrList(CTxt& out) const;

  // --- Searching below this node ---------------------------------------------
  // The first node in pre-order (this one first) whose tag equals `tag`
  // ignoring case; null when none.
  PlainNode* FindTag(const char* tag);
  // The first child with the tag `tag` whose content, without CR, LF, tabs
  // and blanks, equals `content`, both ignoring case. Null `content`: none.
  PlainNode* FindChild(const char* tag, const char* content) const;

  // --- Walks --------------------------------------------------------------------
  // This node and its descendants; the sum of the positive callback results.
  int IterateNodes(unsigned short flags, IterateFn fn, void* p1, void* p2);
  // The walk itself: adds the positive results to `*sum`; returns the result
  // that ended the walk (an error, or a hit with kIterStopAtHit), else 0 (or
  // the post-order callback's result).
  int IterateNodesDescend(unsigned short flags, IterateFn fn, void* p1, void* p2, long* sum);

  // --- Diagnostics ---------------------------------------------------------------
  // One "Nodes" log line per child.
  void ShowCh() const;

  // --- Saving (PlainNodeSave.cpp) -----------------------------------------------
  // Writes `node` and its subtree to `path` ("Save.xml" for null) by a save
  // of platform/ReplacementFile.h: a temporary file of its own beside the
  // target, with the target's mode, committed to disk and renamed over it
  // (links followed, devices written in place), so the target is always
  // the old or the new file, whole. With kSaveBackup an existing previous
  // file is first copied, by such a save too, to
  // "Backup/<YYYYMMDD_HHMMSS>_<name>" below the current folder.
  // With `info` null a default SAVE_INFO with m_nFlags = `flags` is used.
  // Returns the SAVE_INFO's count of nodes written; -1 out of memory; -2 the
  // file cannot be created; -3 a write or the commit failed; -4 the backup
  // copy failed; -5 the rename failed; -6 a node below the top node has a
  // tag, or a node an attribute name, that would not read back (see the
  // top of this file; the message names the node and the name). On every
  // failure `msg` says why, the target is untouched and the temporary file
  // removed. A save that leaves the children of nodes at
  // SAVE_INFO::m_nMaxLevel out succeeds, and `msg` says how many nodes lost
  // their children (SAVE_INFO::m_nCut).
  static int SaveXML(const char* path, CTxt& msg, PlainNode* node, long flags, SAVE_INFO* info);
  // Writes one node at `level` with its children and closing tag to
  // info->m_pFile. 0; -1 out of memory; -3 a write failed (logged); -6 a
  // name that would not read back (logged, and said in info->m_txtError).
  // A null `node` writes nothing. A node with an empty tag gets "NOTAG".
  static int SaveXMLPersistSaveIterate(PlainNode* node, int level, SAVE_INFO* info);
  // Appends the pieces of this node's element to `buf`; each returns the
  // number of bytes appended (SaveClose 0 when no closing tag is needed).
  // Children that were deleted do not count: a node whose children are all
  // gone is written as one without children.
  int SaveOpen(std::string& buf, int level) const;
  int SaveContent(std::string& buf, int level) const;
  int SaveClose(std::string& buf, int level) const;
  // Appends the value at `data` of `type` as text; its length, or -1 (and a
  // message box naming `name`) for a type without a text form.
  static int SaveBTOA(const void* data, std::string& buf, XMLPersistDType type, const char* name);
  // Removes trailing fraction zeros, a bare point, then leading blanks from
  // `number` in place and appends the result to `buf`; its length.
  static int SaveBTOASqueeze(std::string& buf, char* number);
  // Appends `text` escaped; the number of bytes appended.
  static int SaveTxt2XML(std::string& buf, const char* text);
  // As SaveTxt2XML, but a backslash before b, f, n, r or t stands for that
  // control character (written as its reference), and other backslashes stay.
  static int Txt2XML(const char* text, std::string& buf);
  // Decodes entities, "&#x..;" references (hex digits up to the ';') and
  // backslash escapes of `text` into `buf`, which must hold strlen(text) + 1
  // bytes (decoding never lengthens). An unknown "&x" is dropped. Never reads
  // past the text's end. Returns the number of decoding steps (one per
  // written or dropped entity or character).
  static int XML2Txt(const char* text, char* buf);
  // `out` = the content decoded by XML2Txt (emptied for an empty content:
  // result 0); otherwise XML2Txt's result.
  int GetContentBin(CTxt& out) const;
  // Does nothing; 0.
  int PersistPreSave(char* data);

  // --- Navigation in a read document (RootPlainNode::LoadHTM) --------------------
  // Parent id minus id when that is above 0, else 1.
  int GetDiff() const;
  // The child list becomes the nodes between this opening tag and its
  // closing tag (ids above this id, below the parent id) whose tag equals
  // `tag` ignoring case, in id order. Their number.
  int LoadChildren(const char* tag);
  // The first node of that range with the tag `tag`; null when none.
  PlainNode* FindChildByTag(const char* tag) const;

  // --- Members --------------------------------------------------------------------
  CTxt m_txtTag;
  CTxt m_txtContent;
  std::uint32_t m_nPlainID;
  std::uint32_t m_nParentID;
  std::uint32_t m_dwDataItem;
  std::uint32_t m_nNest;
  CDWordArray m_arrChildID;
  CTypedPtrArray<CPtrArray, PlainNodeAttr*> m_arrAttr;
  RootPlainNode* m_pRootPlain;

 private:
  PlainNode* InsertChildAt(int at);
  // SaveXMLPersistSaveIterate without the final hand-over to the file.
  static int SaveSubtree(PlainNode* node, int level, SAVE_INFO* info);
  // Writes the opening part of `node` at `level` (its tag given, the
  // names checked); 0 or a negative result as SaveXMLPersistSaveIterate.
  static int SaveNodeOpen(PlainNode* node, int level, SAVE_INFO* info);
  // Hands the gathered parts to the save's file once they fill a block (or
  // with `force`); false (logged) on a short write.
  static bool WritePart(SAVE_INFO* info, const PlainNode* node, bool force);
};

}  // namespace karvel
