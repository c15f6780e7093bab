#include "karvel/platform/Graphics.h"

#include <windows.h>

#include <cstring>

#include "karvel/platform/GraphicsTable.h"

namespace karvel::platform {

namespace {

void* Counted(HGDIOBJ handle) {
  if (handle) CountGraphicObject(1);
  return handle;
}

}  // namespace

void* CreateBrushObject(std::uint32_t colour) {
  if (GraphicCreationFails()) return nullptr;
  return Counted(::CreateSolidBrush(colour));
}

void* CreatePenObject(int style, int width, std::uint32_t colour) {
  if (GraphicCreationFails() || style < 0 || style > 6) return nullptr;
  return Counted(::CreatePen(style, width, colour));
}

void* CreateFontObject(const FontSpec& font) {
  if (GraphicCreationFails()) return nullptr;
  LOGFONTA system{};
  system.lfHeight = font.height;
  system.lfWeight = font.weight;
  system.lfItalic = font.italic ? 1 : 0;
  system.lfUnderline = font.underline ? 1 : 0;
  system.lfCharSet = font.charset;
  static_assert(sizeof system.lfFaceName == sizeof font.face);
  std::memcpy(system.lfFaceName, font.face, sizeof system.lfFaceName);
  system.lfFaceName[sizeof system.lfFaceName - 1] = '\0';
  return Counted(::CreateFontIndirectA(&system));
}

void DeleteGraphicObject(void* object) {
  if (object && ::DeleteObject(static_cast<HGDIOBJ>(object))) CountGraphicObject(-1);
}

bool MeasureFont(void* font, FontMetrics& out) {
  HDC screen = ::GetDC(nullptr);
  if (!screen) return false;
  HGDIOBJ old = ::SelectObject(screen, static_cast<HGDIOBJ>(font));
  TEXTMETRICA metrics{};
  const bool read = old && ::GetTextMetricsA(screen, &metrics);
  if (old) ::SelectObject(screen, old);
  ::ReleaseDC(nullptr, screen);
  if (!read) return false;
  out.height = metrics.tmHeight;
  out.externalLeading = metrics.tmExternalLeading;
  out.aveCharWidth = metrics.tmAveCharWidth;
  return true;
}

std::uint32_t GetSystemColour(SystemColour which) {
  switch (which) {
    case SystemColour::kMenu: return ::GetSysColor(COLOR_MENU);
    case SystemColour::kActiveBorder: return ::GetSysColor(COLOR_ACTIVEBORDER);
    case SystemColour::kActiveCaption: return ::GetSysColor(COLOR_ACTIVECAPTION);
  }
  return 0;
}

}  // namespace karvel::platform
