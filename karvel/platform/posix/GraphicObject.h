// The drawing objects of this system (see Graphics.h): each handle is an
// object of a table of this process holding its Cairo source (the colour of
// a brush or pen) and, for a font, its Pango description. Shared by the
// objects' calls and the canvas that draws with them.
#pragma once

#include <cairo.h>
#include <pango/pango.h>

#include <cstdint>
#include <vector>

#include "karvel/platform/Graphics.h"

namespace karvel::platform {

struct GraphicObject {
  enum class Kind { kBrush, kPen, kFont };
  explicit GraphicObject(Kind k) : kind(k) {}
  ~GraphicObject();
  GraphicObject(const GraphicObject&) = delete;
  GraphicObject& operator=(const GraphicObject&) = delete;

  Kind kind;
  std::uint32_t colour = 0;
  int style = 0;
  int width = 0;
  FontSpec font;
  cairo_pattern_t* source = nullptr;            // brushes and pens: the colour
  std::vector<double> dashes;                   // pens: the dash pattern, empty when solid
  PangoFontDescription* description = nullptr;  // fonts
};

// The object behind `handle` when it is one of kind `kind`, else null.
const GraphicObject* FindGraphicObject(void* handle, GraphicObject::Kind kind);

// Makes sure that the font libraries' process-wide caches (Pango's font
// map, Cairo's font and glyph caches, fontconfig's configuration) are
// released when the process ends, so that nothing drawn is left behind
// then. Called before the first use of those libraries.
void ReleaseFontCachesAtExit();

// Pango's description of `font`: the face (a sans-serif face when empty),
// |height| pixels as the character height (12 when 0), the weight, italic.
PangoFontDescription* DescribeFont(const FontSpec& font);

}  // namespace karvel::platform
