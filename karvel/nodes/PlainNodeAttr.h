// PlainNodeAttr: one name/value attribute of a node, owned by its node. The
// attributes the tree's readers make live in the tree's own blocks and go
// with their node (PlainNode::ResetNode); an attribute is never deleted by
// hand.
#pragma once

#include <string>

#include "karvel/Export.h"
#include "karvel/text/CTxt.h"

namespace karvel {

class KARVEL_API PlainNodeAttr {
 public:
  PlainNodeAttr() = default;
  PlainNodeAttr(const char* name, const char* value);
  PlainNodeAttr(const PlainNodeAttr& src);
  // Copies both texts.
  PlainNodeAttr& operator=(const PlainNodeAttr& src);

  // Appends " name=\"" with the escaped value and a closing double quote to
  // `buf` (which grows as needed); returns the number of bytes appended.
  // `level` and `index` have no effect.
  int SaveAttr(std::string& buf, int level, int index) const;

  CTxt m_txtName;
  CTxt m_txtValue;
};

}  // namespace karvel
