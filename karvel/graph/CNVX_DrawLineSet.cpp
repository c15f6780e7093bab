/*
 * Returns 0 without touching the argument or the set.
 */
#include "karvel/graph/CNVX_DrawLineSet.h"

namespace karvel {

int CNVX_DrawLineSet::AddLine(CNVX_DrawLine*) { return 0; }

}  // namespace karvel
