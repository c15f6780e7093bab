// CNVX_Color: a named colour with a solid brush of that colour.
//
// The record owns its brush: it is made with the colour and deleted with the
// record or when the colour changes. A copy makes its own brush, so no two
// records ever share one.
#pragma once

#include "karvel/Export.h"
#include "karvel/compat/GdiObjects.h"

namespace karvel {

// Names of the graphic records: at most this many characters; longer names
// are cut when stored and when looked up.
inline constexpr int kGraphNameLength = 100;

// Copies `name` (null: empty) into `out`, cut to kGraphNameLength characters.
KARVEL_API void CopyGraphName(char (&out)[kGraphNameLength + 1], const char* name);

class KARVEL_API CNVX_Color {
 public:
  CNVX_Color() = default;
  ~CNVX_Color();
  CNVX_Color(const CNVX_Color& other);
  CNVX_Color& operator=(const CNVX_Color& other);

  // Takes `colour` with a new brush, deleting the old one. 0; -1 when the
  // brush cannot be made (the record keeps its colour and brush then).
  int SetColor(COLORREF colour);

  // Adds the deltas to the channels, each result held to 0..255.
  static COLORREF ShiftColor(COLORREF c, int dRed, int dGreen, int dBlue);
  // Each channel becomes 255 minus itself; the top byte is 0.
  static COLORREF InvertColor(COLORREF c);
  // 1 when the colours are equal.
  int IsSame(const CNVX_Color& other) const { return m_nColor == other.m_nColor; }

  char m_txtName[kGraphNameLength + 1] = {};
  COLORREF m_nColor = 0;
  HBRUSH m_hBrush = nullptr;
};

}  // namespace karvel
