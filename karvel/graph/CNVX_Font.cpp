/*
 * Builds the two fonts of a record together and replaces them together: SetFont is the one place
 * that makes them, and assignment goes through it. Measure reads the font that SetFont made, so it
 * has to be called after it; assignment copies the measurements instead.
 */
#include "karvel/graph/CNVX_Font.h"

#include <cstring>

#include "karvel/base/TextHelpers.h"
#include "karvel/platform/Graphics.h"

namespace karvel {

CNVX_Font::CNVX_Font() {
  m_lfFont.lfWeight = 400;
  m_lfFont.lfCharSet = 1;
}

CNVX_Font::~CNVX_Font() { DeleteObject(m_hFont); }

CNVX_Font::CNVX_Font(const CNVX_Font& other) : CNVX_Font() { *this = other; }

CNVX_Font& CNVX_Font::operator=(const CNVX_Font& other) {
  if (this == &other) return *this;
  std::memcpy(m_txtName, other.m_txtName, sizeof m_txtName);
  m_nLineHeight = other.m_nLineHeight;
  m_nCharWidth = other.m_nCharWidth;
  if (other.m_hFont) {
    if (SetFont(other.m_lfFont, other.m_nSize) == 0) return *this;
  }
  // Reached when the source has no font or its copy could not be made: the description is taken
  // over, but no font is kept.
  DeleteObject(m_hFont);
  m_hFont = nullptr;
  m_Font.DeleteObject();
  m_lfFont = other.m_lfFont;
  m_nSize = other.m_nSize;
  return *this;
}

int CNVX_Font::SetFont(const LOGFONT& description, int size) {
  HFONT font = CreateFontIndirect(description);
  if (!font) return -1;
  if (!m_Font.CreateFontIndirect(&description)) {
    DeleteObject(font);
    return -1;
  }
  DeleteObject(m_hFont);
  m_hFont = font;
  m_lfFont = description;
  m_nSize = size;
  return 0;
}

void CNVX_Font::Measure() {
  platform::FontMetrics metrics;
  if (m_hFont && platform::MeasureFont(m_hFont, metrics)) {
    m_nLineHeight = metrics.height + metrics.externalLeading + 1;
    // An average width of 7 gives 7 + 7 / 3 = 9.
    m_nCharWidth = metrics.aveCharWidth + metrics.aveCharWidth / 3;
  } else {
    m_nLineHeight = 9;
    m_nCharWidth = 20;
  }
}

int CNVX_Font::IsSame(const CNVX_Font& other) const {
  return m_nSize == other.m_nSize && m_lfFont.lfWeight == other.m_lfFont.lfWeight &&
         m_lfFont.lfItalic == other.m_lfFont.lfItalic && m_lfFont.lfUnderline == other.m_lfFont.lfUnderline &&
         CompareText(m_lfFont.lfFaceName, other.m_lfFont.lfFaceName, 1) == 0;
}

}  // namespace karvel
