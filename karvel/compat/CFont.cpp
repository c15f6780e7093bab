/*
 * Replaces and frees the single font handle that the object owns.
 */
#include "karvel/compat/CFont.h"

namespace karvel {

int CFont::CreateFontIndirect(const LOGFONT* description) {
  DeleteObject();
  if (!description) return 0;
  m_hObject = ::karvel::CreateFontIndirect(*description);
  return m_hObject != nullptr;
}

void CFont::DeleteObject() {
  ::karvel::DeleteObject(m_hObject);
  // Keeps the destructor from deleting the same handle again.
  m_hObject = nullptr;
}

}  // namespace karvel
