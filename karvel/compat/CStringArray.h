// CStringArray: a growable array of CString values that it owns. Elements
// are set from const char* (null reads as the empty string) or CString.
#pragma once

#include "karvel/Export.h"
#include "karvel/compat/CArray.h"
#include "karvel/compat/CString.h"

namespace karvel {

class KARVEL_API CStringArray : public CArray<CString, const char*> {
  KARVEL_DECLARE_DYNAMIC(CStringArray)

 public:
  CStringArray() = default;
};

}  // namespace karvel
