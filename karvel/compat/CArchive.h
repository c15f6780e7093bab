// CArchive: the archive type that CObject::Serialize takes. The library's
// classes do not serialise themselves this way, so the type carries nothing;
// it exists so that the serialisation signature keeps its usual shape.
#pragma once

#include "karvel/Export.h"

namespace karvel {

class KARVEL_API CArchive {
 public:
  CArchive() = default;
};

}  // namespace karvel
