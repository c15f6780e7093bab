// Lines a chart draws over its data, and the set that holds them.
//
// The set owns the lines it holds and deletes them with itself. AddLine adds
// nothing (lines are not collected yet): it returns 0 and the caller keeps
// the line it passed.
#pragma once

#include <memory>
#include <vector>

#include "karvel/Export.h"

namespace karvel {

struct KARVEL_API CNVX_DrawLine {
  int m_nX1 = 0;
  int m_nY1 = 0;
  int m_nX2 = 0;
  int m_nY2 = 0;
  int m_nPen = 0;
};

class KARVEL_API CNVX_DrawLineSet {
 public:
  int AddLine(CNVX_DrawLine* line);
  int GetSize() const { return static_cast<int>(m_arrLines.size()); }

 private:
  std::vector<std::unique_ptr<CNVX_DrawLine>> m_arrLines;
};

}  // namespace karvel
