/*
 * Links the record of CPtrArray directly to CObject's, as the CArray template between them
 * declares none.
 */
#include "karvel/compat/CPtrArray.h"

namespace karvel {

KARVEL_IMPLEMENT_DYNAMIC(CPtrArray, CObject)

}  // namespace karvel
