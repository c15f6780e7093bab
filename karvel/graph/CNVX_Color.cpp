/*
 * Keeps the brush of a colour record in step with its colour: SetColor and assignment replace
 * both, and the destructor deletes the last brush. The two static methods work on plain colour
 * values and touch no record.
 */
#include "karvel/graph/CNVX_Color.h"

#include <algorithm>
#include <cstring>

namespace karvel {

void CopyGraphName(char (&out)[kGraphNameLength + 1], const char* name) {
  // A name of 120 characters is stored as its first 100, with the terminator at out[100].
  const std::size_t length = name ? std::min<std::size_t>(std::strlen(name), kGraphNameLength) : 0;
  if (length) std::memcpy(out, name, length);
  out[length] = '\0';
}

CNVX_Color::~CNVX_Color() { DeleteObject(m_hBrush); }

CNVX_Color::CNVX_Color(const CNVX_Color& other) : m_nColor(other.m_nColor) {
  std::memcpy(m_txtName, other.m_txtName, sizeof m_txtName);
  if (other.m_hBrush) m_hBrush = CreateSolidBrush(m_nColor);
}

CNVX_Color& CNVX_Color::operator=(const CNVX_Color& other) {
  if (this == &other) return *this;
  std::memcpy(m_txtName, other.m_txtName, sizeof m_txtName);
  DeleteObject(m_hBrush);
  m_hBrush = nullptr;
  m_nColor = other.m_nColor;
  if (other.m_hBrush) m_hBrush = CreateSolidBrush(m_nColor);
  return *this;
}

int CNVX_Color::SetColor(COLORREF colour) {
  // Made before the old brush is deleted, so that a failure can leave the record as it was.
  HBRUSH brush = CreateSolidBrush(colour);
  if (!brush) return -1;
  DeleteObject(m_hBrush);
  m_hBrush = brush;
  m_nColor = colour;
  return 0;
}

COLORREF CNVX_Color::ShiftColor(COLORREF c, int dRed, int dGreen, int dBlue) {
  auto shift = [](int channel, int delta) { return std::clamp(channel + delta, 0, 255); };
  return MakeRgb(shift(RedOf(c), dRed), shift(GreenOf(c), dGreen), shift(BlueOf(c), dBlue));
}

COLORREF CNVX_Color::InvertColor(COLORREF c) { return MakeRgb(255 - RedOf(c), 255 - GreenOf(c), 255 - BlueOf(c)); }

}  // namespace karvel
