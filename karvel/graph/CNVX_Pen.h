// CNVX_Pen: a named pen (style, width, colour) with its system pen.
//
// The record owns its pen; a copy makes its own, so no two records ever
// share one.
#pragma once

#include "karvel/Export.h"
#include "karvel/graph/CNVX_Color.h"

namespace karvel {

class KARVEL_API CNVX_Pen {
 public:
  CNVX_Pen() = default;
  ~CNVX_Pen();
  CNVX_Pen(const CNVX_Pen& other);
  CNVX_Pen& operator=(const CNVX_Pen& other);

  // Takes the values with a new pen, deleting the old one. 0; -1 when the
  // pen cannot be made (the record is unchanged then).
  int SetPen(COLORREF colour, int width, int style);
  // 1 when colour, style and width are equal.
  int IsSame(const CNVX_Pen& other) const;

  char m_txtName[kGraphNameLength + 1] = {};
  int m_nStyle = kPenSolid;
  int m_nWidth = 0;
  COLORREF m_nColor = 0;
  HPEN m_hPen = nullptr;
};

}  // namespace karvel
