/*
 * Supplies the dynamic type support of CPtrArray, with CObject as base.
 */
#include "karvel/framework/CPtrArray.h"

namespace karvel {

KARVEL_IMPLEMENT_DYNAMIC(CPtrArray, CObject)

}  // namespace karvel
