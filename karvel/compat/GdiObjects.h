// The drawing types of the framework: colours, the handles of brushes, pens
// and fonts, the logical font description, and the calls that make and
// delete those objects. The handles are the system's own (opaque here);
// whoever creates one deletes it with DeleteObject.
#pragma once

#include <cstdint>

#include "karvel/Export.h"

namespace karvel {

// A colour: red in the low byte, then green, then blue; the top byte 0.
using COLORREF = std::uint32_t;

constexpr COLORREF MakeRgb(int red, int green, int blue) {
  return static_cast<COLORREF>(red & 0xFF) | (static_cast<COLORREF>(green & 0xFF) << 8) |
         (static_cast<COLORREF>(blue & 0xFF) << 16);
}
constexpr int RedOf(COLORREF c) { return static_cast<int>(c & 0xFF); }
constexpr int GreenOf(COLORREF c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int BlueOf(COLORREF c) { return static_cast<int>((c >> 16) & 0xFF); }

struct GraphicBrush;
struct GraphicPen;
struct GraphicFont;
using HBRUSH = GraphicBrush*;
using HPEN = GraphicPen*;
using HFONT = GraphicFont*;

// Pen styles, with the values of the system's pen call.
enum : int {
  kPenSolid = 0,
  kPenDash = 1,
  kPenDot = 2,
  kPenDashDot = 3,
  kPenDashDotDot = 4,
  kPenNull = 5,
  kPenInsideFrame = 6,
};

// The logical font description, member for member the system's one. The
// system's font call reads the height, weight, italic and underline flags,
// character set and face name; the other members are kept as given.
struct KARVEL_API LOGFONT {
  std::int32_t lfHeight = 0;
  std::int32_t lfWidth = 0;
  std::int32_t lfEscapement = 0;
  std::int32_t lfOrientation = 0;
  std::int32_t lfWeight = 0;
  std::uint8_t lfItalic = 0;
  std::uint8_t lfUnderline = 0;
  std::uint8_t lfStrikeOut = 0;
  std::uint8_t lfCharSet = 0;
  std::uint8_t lfOutPrecision = 0;
  std::uint8_t lfClipPrecision = 0;
  std::uint8_t lfQuality = 0;
  std::uint8_t lfPitchAndFamily = 0;
  char lfFaceName[32] = {};
};

// Each returns null when the system cannot make the object.
KARVEL_API HBRUSH CreateSolidBrush(COLORREF colour);
KARVEL_API HPEN CreatePen(int style, int width, COLORREF colour);
KARVEL_API HFONT CreateFontIndirect(const LOGFONT& description);
// Deletes a brush, pen or font; null is accepted.
KARVEL_API void DeleteObject(void* object);

}  // namespace karvel
