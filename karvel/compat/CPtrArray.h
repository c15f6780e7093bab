// CPtrArray: a growable array of untyped pointers with the usual framework
// semantics (SetSize sets the count). It owns nothing it points to. Lists of
// the library itself use SPtrArray; this one serves members declared with the
// framework type.
#pragma once

#include "karvel/Export.h"
#include "karvel/compat/CArray.h"

namespace karvel {

class KARVEL_API CPtrArray : public CArray<void*, void*> {
  KARVEL_DECLARE_DYNAMIC(CPtrArray)

 public:
  CPtrArray() = default;
};

}  // namespace karvel
