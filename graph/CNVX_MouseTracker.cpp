/*
 * Loads the tracker's cursor width from the CHART settings at construction.
 */
#include "graph/CNVX_MouseTracker.h"

#include "sys/Settings.h"

namespace karvel {

CNVX_MouseTracker::CNVX_MouseTracker() : m_nCursorWidth(ReadIniInt("CHART", "CursorWidth", 2)) {}

}  // namespace karvel
