/*
 * Makes and deletes brushes, pens and fonts by passing each call to the platform layer and casting
 * its result to the typed handle.
 */
#include "karvel/compat/GdiObjects.h"

#include <cstring>

#include "karvel/platform/Graphics.h"

namespace karvel {

HBRUSH CreateSolidBrush(COLORREF colour) { return static_cast<HBRUSH>(platform::CreateBrushObject(colour)); }

HPEN CreatePen(int style, int width, COLORREF colour) {
  return static_cast<HPEN>(platform::CreatePenObject(style, width, colour));
}

HFONT CreateFontIndirect(const LOGFONT& description) {
  platform::FontSpec font;
  font.height = description.lfHeight;
  font.weight = description.lfWeight;
  font.italic = description.lfItalic != 0;
  font.underline = description.lfUnderline != 0;
  font.charset = description.lfCharSet;
  static_assert(sizeof font.face == sizeof description.lfFaceName);
  std::memcpy(font.face, description.lfFaceName, sizeof font.face);
  // A face name may fill all 32 bytes, so the last is forced to zero and at most 31 characters
  // survive.
  font.face[sizeof font.face - 1] = '\0';
  return static_cast<HFONT>(platform::CreateFontObject(font));
}

void DeleteObject(void* object) { platform::DeleteGraphicObject(object); }

}  // namespace karvel
