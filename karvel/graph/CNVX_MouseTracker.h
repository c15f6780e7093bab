// What a chart window keeps of the mouse: four locations and the state of a
// drag. The chart windows give the members their meaning; here they are
// plain numbers, all 0 after construction, except the cursor width, which
// comes from the setting "CHART"/"CursorWidth" (default 2).
#pragma once

#include "karvel/Export.h"

namespace karvel {

struct KARVEL_API CNVX_MouseLocation {
  int m_nX = 0;
  int m_nY = 0;
  int m_nIndex = 0;
  int m_nArea = 0;
};

class KARVEL_API CNVX_MouseTracker {
 public:
  CNVX_MouseTracker();

  CNVX_MouseLocation m_locDown;
  CNVX_MouseLocation m_locUp;
  CNVX_MouseLocation m_locMove;
  CNVX_MouseLocation m_locLast;
  int m_nState = 0;
  int m_nButton = 0;
  int m_nCursorWidth = 0;
};

}  // namespace karvel
