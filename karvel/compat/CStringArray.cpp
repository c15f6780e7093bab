/*
 * Expands the implementing half of the dynamic-type macro pair for CStringArray.
 */
#include "karvel/compat/CStringArray.h"

namespace karvel {

KARVEL_IMPLEMENT_DYNAMIC(CStringArray, CObject)

}  // namespace karvel
