// The results of a line operation for each new value: pivots, accumulation
// runs, zero crossings, regression projections and linked results.
#include "karvel/calc/CalcPackLineOp.h"

namespace karvel {

int CalcPackLineOp::CalcResult(float*) { return 0; }

int CalcPackLineOp::CalcResultLink(float*) { return 0; }

void CalcPackLineOp::SetPivot(CalcPackIdxPt*) {}

}  // namespace karvel
