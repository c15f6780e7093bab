// Drawing objects of the system: solid brushes, pens and fonts, and the
// measurement of a font on the screen.
//
// On Windows these are GDI objects. Elsewhere each object is an entry of a
// table of this process holding its Cairo source (brushes, pens) or its
// Pango font description (fonts), created and deleted like the GDI objects,
// so the code that owns them is tested the same way; Canvas.h draws with
// them on both systems. There is no screen there: a font is measured as
// Pango sets it, and the system colours are the classic desktop scheme.
//
// Colours are 0x00BBGGRR (red in the low byte). Handles are opaque; the
// framework's typed wrappers (GdiObjects.h) are what the library uses.
//
// Test seams: LiveGraphicObjects counts the objects created and not yet
// deleted (on every system, through these calls), and FailGraphicCreation
// makes creations fail.
#pragma once

#include <cstdint>

namespace karvel::platform {

// A font as the system's font call takes it.
struct FontSpec {
  std::int32_t height = 0;  // negative: character height in device units
  std::int32_t weight = 0;  // 100 (thin) to 900 (heavy); 400 normal
  bool italic = false;
  bool underline = false;
  std::uint8_t charset = 0;
  char face[32] = {};  // zero-terminated
};

// What MeasureFont reads of a font on the screen.
struct FontMetrics {
  int height = 0;           // cell height
  int externalLeading = 0;  // extra space between lines
  int aveCharWidth = 0;     // average character width
};

// Each returns null when the object cannot be created.
void* CreateBrushObject(std::uint32_t colour);
// `style`: 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot, 5 null,
// 6 inside-frame; other styles fail.
void* CreatePenObject(int style, int width, std::uint32_t colour);
void* CreateFontObject(const FontSpec& font);
// Deletes a brush, pen or font; null is accepted.
void DeleteGraphicObject(void* object);
// Metrics of `font` selected into the screen's device context (elsewhere
// than on Windows: as Pango sets it); false when they cannot be read.
bool MeasureFont(void* font, FontMetrics& out);

// System colours used by charts.
enum class SystemColour { kMenu, kActiveBorder, kActiveCaption };
std::uint32_t GetSystemColour(SystemColour which);

// Test seams.
long LiveGraphicObjects();
// `fail` true: every creation fails until it is switched off again.
// Returns the switch as it was.
bool FailGraphicCreation(bool fail);

}  // namespace karvel::platform
