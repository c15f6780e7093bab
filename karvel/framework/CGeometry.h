// CPoint and CRect: a point and a rectangle in device units, as the drawing
// calls take them (right and bottom are outside the rectangle).
#pragma once

namespace karvel {

struct CPoint {
  int x = 0;
  int y = 0;
  friend bool operator==(const CPoint&, const CPoint&) = default;
};

struct CRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  friend bool operator==(const CRect&, const CRect&) = default;
};

}  // namespace karvel
