// The refusals of the node readers (RootPlainNode::LoadHTM and LoadTree):
// each names the bound that the text passes. Internal: included by
// nodes/*.cpp only, never installed.
#pragma once

#include "karvel/nodes/RootPlainNode.h"
#include "karvel/text/CTxt.h"

namespace karvel::detail {

// A text of `count` nodes, more than RootPlainNode::kMaxNodes: -2.
inline int RefuseNodeCount(CTxt& msg, long long count) {
  msg.Format(":Markup of %lld nodes, more than the %d nodes a tree is read with; the text is not read", count,
             RootPlainNode::kMaxNodes);
  return -2;
}

// A tag at `offset` nested more than RootPlainNode::kMaxDepth elements deep: -2.
inline int RefuseDepth(CTxt& msg, long long offset) {
  msg.Format(":Markup nested more than %d elements deep at offset %lld; the text is not read", RootPlainNode::kMaxDepth,
             offset);
  return -2;
}

}  // namespace karvel::detail
