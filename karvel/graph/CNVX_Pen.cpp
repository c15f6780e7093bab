/*
 * Replaces the system pen whenever the stored style, width and colour change, in SetPen and in
 * assignment, and deletes the last one with the record.
 */
#include "karvel/graph/CNVX_Pen.h"

#include <cstring>

namespace karvel {

CNVX_Pen::~CNVX_Pen() { DeleteObject(m_hPen); }

// The member initializers leave m_hPen null here, which matters because the assignment deletes the
// handle it finds.
CNVX_Pen::CNVX_Pen(const CNVX_Pen& other) { *this = other; }

CNVX_Pen& CNVX_Pen::operator=(const CNVX_Pen& other) {
  if (this == &other) return *this;
  std::memcpy(m_txtName, other.m_txtName, sizeof m_txtName);
  DeleteObject(m_hPen);
  m_hPen = other.m_hPen ? CreatePen(other.m_nStyle, other.m_nWidth, other.m_nColor) : nullptr;
  m_nStyle = other.m_nStyle;
  m_nWidth = other.m_nWidth;
  m_nColor = other.m_nColor;
  return *this;
}

int CNVX_Pen::SetPen(COLORREF colour, int width, int style) {
  HPEN pen = CreatePen(style, width, colour);
  if (!pen) return -1;
  DeleteObject(m_hPen);
  m_hPen = pen;
  m_nColor = colour;
  m_nWidth = width;
  m_nStyle = style;
  return 0;
}

int CNVX_Pen::IsSame(const CNVX_Pen& other) const {
  return m_nColor == other.m_nColor && m_nStyle == other.m_nStyle && m_nWidth == other.m_nWidth;
}

}  // namespace karvel
