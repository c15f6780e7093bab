// CDC: the device a drawing goes to. Only what the library draws with is
// here: a current position and straight lines with the selected pen, which,
// as on the system, do not draw their end point. The base class draws
// nothing; a window's device derives from it, and tests record the calls.
#pragma once

#include "karvel/Export.h"
#include "karvel/compat/CGeometry.h"

namespace karvel {

class KARVEL_API CDC {
 public:
  virtual ~CDC() = default;
  // Sets the current position; returns the previous one.
  virtual CPoint MoveTo(int x, int y);
  // Draws from the current position to (x, y), which becomes the current
  // position; nonzero on success.
  virtual int LineTo(int x, int y);

 protected:
  CPoint m_ptCurrent;
};

}  // namespace karvel
