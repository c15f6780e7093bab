// CPoint and CRect: a point and a rectangle in device units, as the drawing
// calls take them (right and bottom are outside the rectangle).
#pragma once

#include "karvel/Export.h"

namespace karvel {

struct KARVEL_API CPoint {
  int x = 0;
  int y = 0;
  friend bool operator==(const CPoint&, const CPoint&) = default;
};

struct KARVEL_API CRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  friend bool operator==(const CRect&, const CRect&) = default;
};

}  // namespace karvel
