// CNVX_Font: a named font with its description, its measurements on the
// screen and two system fonts made from the description: the one GetFont
// hands out and the one the framework's font object wraps.
//
// A new record has weight 400 and character set 1 ("default"), everything
// else 0. The record owns both fonts; a copy makes its own.
#pragma once

#include "karvel/Export.h"
#include "karvel/compat/CFont.h"
#include "karvel/graph/CNVX_Color.h"

namespace karvel {

class KARVEL_API CNVX_Font {
 public:
  CNVX_Font();
  ~CNVX_Font();
  CNVX_Font(const CNVX_Font& other);
  CNVX_Font& operator=(const CNVX_Font& other);

  // Makes both fonts from `description`, deleting the old ones, and takes
  // the description and `size`. 0; -1 when a font cannot be made (the record
  // is unchanged then). Measures nothing.
  int SetFont(const LOGFONT& description, int size);
  // Reads the line height and character width of the font on the screen:
  // tmHeight + tmExternalLeading + 1 and tmAveCharWidth * 4/3 (integer
  // division of the third), or 9 and 20 when the metrics cannot be read.
  void Measure();
  // 1 when size, weight, italic, underline and face (without regard to case) are equal.
  int IsSame(const CNVX_Font& other) const;

  char m_txtName[kGraphNameLength + 1] = {};
  LOGFONT m_lfFont;
  int m_nSize = 0;
  int m_nLineHeight = 0;
  int m_nCharWidth = 0;
  CFont m_Font;
  HFONT m_hFont = nullptr;
};

}  // namespace karvel
