// CDumpContext: the diagnostic sink that CObject::Dump writes to. Nothing in
// the library dumps objects, so the type carries nothing.
#pragma once

namespace karvel {

class CDumpContext {
 public:
  CDumpContext() = default;
};

}  // namespace karvel
