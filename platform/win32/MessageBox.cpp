/*
 * Shows a Windows message box without an owner window and returns the code of the button chosen.
 */
#include "karvel/platform/MessageBox.h"

#include <windows.h>

namespace karvel::platform::detail {
int RealMessageBox(const char* text, const char* caption, unsigned type) {
  return ::MessageBoxA(nullptr, text, caption, type);
}
}  // namespace karvel::platform::detail
