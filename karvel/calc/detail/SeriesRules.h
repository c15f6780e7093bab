// The rules of the series results under the names the layer's sources use.
#pragma once

#include "karvel/calc/CalcSeriesRules.h"

namespace karvel::detail {

using karvel::CalcEmaStep;
using karvel::CalcMeanOf;
using karvel::CalcStdDevOf;
using karvel::CalcStochOf;
using karvel::CalcWeightedMeanOf;

}  // namespace karvel::detail
