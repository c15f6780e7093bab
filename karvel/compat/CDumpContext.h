// CDumpContext: the diagnostic sink that CObject::Dump writes to. Nothing in
// the library dumps objects, so the type carries nothing.
#pragma once

#include "karvel/Export.h"

namespace karvel {

class KARVEL_API CDumpContext {
 public:
  CDumpContext() = default;
};

}  // namespace karvel
