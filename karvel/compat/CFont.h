// CFont: owns one font handle made from a logical font description; the
// handle is deleted with the object or by DeleteObject.
#pragma once

#include "karvel/Export.h"
#include "karvel/compat/GdiObjects.h"

namespace karvel {

class KARVEL_API CFont {
 public:
  CFont() = default;
  ~CFont() { DeleteObject(); }
  CFont(const CFont&) = delete;
  CFont& operator=(const CFont&) = delete;

  // Creates the font (deleting one held before); nonzero on success.
  int CreateFontIndirect(const LOGFONT* description);
  // Deletes the font held, if any.
  void DeleteObject();
  HFONT GetSafeHandle() const { return m_hObject; }

 private:
  HFONT m_hObject = nullptr;
};

}  // namespace karvel
