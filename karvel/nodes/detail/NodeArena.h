// The storage of a tree's nodes and of the attributes its readers make:
// one SlotArena for each. Internal: included by nodes/*.cpp only, never
// installed.
#pragma once

#include <cstddef>

#include "karvel/nodes/PlainNode.h"
#include "karvel/nodes/PlainNodeAttr.h"
#include "karvel/nodes/detail/SlotArena.h"

namespace karvel::detail {

class NodeArena {
 public:
  // Node blocks up to 65,536 slots (8 MB); attribute blocks up to 16,384
  // slots (512 KB), so that the last one, of a count not known in advance,
  // leaves little room unused.
  using Nodes = SlotArena<PlainNode, 65536>;
  using Attrs = SlotArena<PlainNodeAttr, 16384>;

  Nodes& NodeSlots() { return m_nodes; }
  const Nodes& NodeSlots() const { return m_nodes; }
  Attrs& AttrSlots() { return m_attrs; }
  const Attrs& AttrSlots() const { return m_attrs; }
  // Frees every block; the objects in them must already be destroyed.
  void Clear() {
    m_nodes.Clear();
    m_attrs.Clear();
  }

 private:
  Nodes m_nodes;
  Attrs m_attrs;
};

}  // namespace karvel::detail
