// CRuntimeClass: the run-time class record of a CObject class: its name, its
// size and the record of its base class (null for CObject itself). Records are
// constant statics, one per class; compare them by address.
#pragma once

#include "karvel/Export.h"

namespace karvel {

struct KARVEL_API CRuntimeClass {
  const char* m_lpszClassName;
  int m_nObjectSize;
  // 0xFFFF: the class has no serialisation schema.
  unsigned int m_wSchema;
  const CRuntimeClass* m_pBaseClass;

  // True when this class is `base` or derives from it; false for a null `base`.
  bool IsDerivedFrom(const CRuntimeClass* base) const {
    for (const CRuntimeClass* c = this; c && base; c = c->m_pBaseClass)
      if (c == base) return true;
    return false;
  }
};

}  // namespace karvel
