/*
 * Reads the cursor width from the settings once, at construction.
 */
#include "karvel/graph/CNVX_MouseTracker.h"

#include "karvel/base/Settings.h"

namespace karvel {

CNVX_MouseTracker::CNVX_MouseTracker() : m_nCursorWidth(ReadIniInt("CHART", "CursorWidth", 2)) {}

}  // namespace karvel
