// A picture drawn in memory with the system's drawing objects (the brushes,
// pens and fonts of Graphics.h) and saved as a PNG or SVG file.
//
// On Windows the picture is a GDI bitmap (32 bits a pixel) drawn through a
// memory device context and saved as PNG by GDI+; SVG files cannot be made
// there. Elsewhere the drawing is kept as a list of steps and replayed with
// Cairo onto the surface of the file's format when it is saved (PNG or SVG,
// whose lines and text stay lines and text), text set with Pango.
//
// Coordinates are pixels from the top left corner. Rectangles include their
// left and top edges and exclude the right and bottom ones. Lines and shapes
// are drawn without smoothing, so a chart looks alike on both systems; text
// is smoothed. A handle that is not an object of its kind draws nothing.
// Colours are 0x00BBGGRR (red in the low byte), as in Graphics.h.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace karvel::platform {

struct CanvasPoint {
  int x = 0;
  int y = 0;
};

// The pixels of a picture, row after row from the top, each 0x00BBGGRR.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;

  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

enum class PictureFormat { kPng, kSvg };

class Canvas {
 public:
  // A white picture of `width` by `height` pixels (each at least 1 and at
  // most 16384; other sizes are cut to that range).
  Canvas(int width, int height);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  int Width() const { return m_nWidth; }
  int Height() const { return m_nHeight; }

  void FillRect(void* brush, int left, int top, int right, int bottom);
  // A closed shape through `points`, filled with `brush`, without outline.
  void FillPolygon(void* brush, const std::vector<CanvasPoint>& points);
  // Straight lines through `points` with `pen`.
  void Polyline(void* pen, const std::vector<CanvasPoint>& points);
  void Line(void* pen, int x1, int y1, int x2, int y2) { Polyline(pen, {{x1, y1}, {x2, y2}}); }
  // One line of text with its top left corner at (x, y).
  void Text(void* font, std::uint32_t colour, int x, int y, std::string_view text);
  // The width and height of `text` set in `font`.
  CanvasPoint MeasureText(void* font, std::string_view text);

  // Later drawing stays inside the rectangle until the clip is cleared.
  void SetClip(int left, int top, int right, int bottom);
  void ClearClip();

  Picture Pixels() const;
  // Writes the picture to `path` (a library path, see NativePath). 0; -1
  // when the file cannot be written, -2 when this system cannot make the
  // format; `error` says why.
  int Save(const char* path, PictureFormat format, std::string& error) const;

 private:
  static int Side(int n) { return n < 1 ? 1 : (n > 16384 ? 16384 : n); }

  struct Impl;
  std::unique_ptr<Impl> m_pImpl;
  int m_nWidth = 0;
  int m_nHeight = 0;
};

// Reads a PNG file into `out`. 0; -1 when it cannot be read (`error` says why).
int LoadPng(const char* path, Picture& out, std::string& error);

}  // namespace karvel::platform
