/*
 * Draws shapes and text with GDI into a bitmap in memory, and uses GDI+ to write that bitmap as
 * PNG and to load pictures. Drawing goes through the device context, while Pixels and Save read
 * the bitmap's memory directly and so call GdiFlush first, as GDI may hold drawing back in a
 * batch. The bitmap has blue in the low byte; Pixels and LoadPng hand out red there. If the
 * constructor fails, `bits` stays null: drawing does nothing, Pixels gives a white picture and
 * Save reports an error.
 */
#include "karvel/platform/Canvas.h"

#include <windows.h>

// GDI+ after windows.h and the COM declarations it needs (which
// WIN32_LEAN_AND_MEAN leaves out of windows.h).
#include <objidl.h>

#include <gdiplus.h>

#include <cstring>

#include "karvel/platform/Path.h"

namespace karvel::platform {

namespace {

namespace gp = Gdiplus::DllExports;

// GDI+ for the length of one file operation.
class GdiplusSession {
 public:
  GdiplusSession() {
    Gdiplus::GdiplusStartupInput input;
    m_bOk = Gdiplus::GdiplusStartup(&m_token, &input, nullptr) == Gdiplus::Ok;
  }
  // GDI+ objects must be gone before the shutdown, so Save and LoadPng dispose of their bitmap by
  // hand before the session leaves scope.
  ~GdiplusSession() {
    if (m_bOk) Gdiplus::GdiplusShutdown(m_token);
  }
  GdiplusSession(const GdiplusSession&) = delete;
  GdiplusSession& operator=(const GdiplusSession&) = delete;
  bool Ok() const { return m_bOk; }

 private:
  ULONG_PTR m_token = 0;
  bool m_bOk = false;
};

// Converts from the ANSI code page to UTF-16. With length -1 the count includes the final zero:
// "ab" gives n = 3, and the resize cuts the result back to 2. A failed conversion gives an empty
// string.
std::wstring Wide(const std::string& text) {
  const int n = ::MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
  std::wstring out(n > 0 ? static_cast<std::size_t>(n) : 1, L'\0');
  if (n > 0) ::MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, out.data(), n);
  out.resize(std::wcslen(out.c_str()));
  return out;
}

// The built-in PNG encoder of GDI+.
const CLSID kPngEncoder = {0x557CF406, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};

// Swaps red and blue and clears the top byte: 0x00112233 becomes 0x00332211.
std::uint32_t FromBgrx(std::uint32_t pixel) {
  return ((pixel >> 16) & 0xFF) | (pixel & 0xFF00) | ((pixel & 0xFF) << 16);
}

}  // namespace

struct Canvas::Impl {
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ oldBitmap = nullptr;
  std::uint32_t* bits = nullptr;  // top-down rows of 0x00RRGGBB

  // The old bitmap goes back into the context first, because GDI does not delete a bitmap that is
  // still selected into one.
  ~Impl() {
    if (dc) {
      ::SelectObject(dc, oldBitmap);
      ::DeleteDC(dc);
    }
    if (bitmap) ::DeleteObject(bitmap);
  }
};

Canvas::Canvas(int width, int height)
    : m_pImpl(std::make_unique<Impl>()), m_nWidth(Side(width)), m_nHeight(Side(height)) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = m_nWidth;
  info.bmiHeader.biHeight = -m_nHeight;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  m_pImpl->dc = ::CreateCompatibleDC(nullptr);
  m_pImpl->bitmap = ::CreateDIBSection(m_pImpl->dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  // Whichever of the two was made is still released by Impl, and the null `bits` marks the canvas
  // as unusable.
  if (!m_pImpl->dc || !m_pImpl->bitmap) return;
  m_pImpl->bits = static_cast<std::uint32_t*>(bits);
  m_pImpl->oldBitmap = ::SelectObject(m_pImpl->dc, m_pImpl->bitmap);
  // White, with the unused top byte set as well; FromBgrx drops that byte on the way out.
  std::memset(bits, 0xFF, static_cast<std::size_t>(m_nWidth) * m_nHeight * 4);
  ::SetBkMode(m_pImpl->dc, TRANSPARENT);
}

Canvas::~Canvas() = default;

void Canvas::FillRect(void* brush, int left, int top, int right, int bottom) {
  // The right and bottom edges are not painted: left 2 and right 5 fill columns 2 to 4.
  if (!m_pImpl->bits || !brush || right <= left || bottom <= top) return;
  const RECT rect{left, top, right, bottom};
  ::FillRect(m_pImpl->dc, &rect, static_cast<HBRUSH>(brush));
}

void Canvas::FillPolygon(void* brush, const std::vector<CanvasPoint>& points) {
  if (!m_pImpl->bits || !brush || points.size() < 3) return;
  std::vector<POINT> corners;
  corners.reserve(points.size());
  for (const CanvasPoint& p : points) corners.push_back({p.x, p.y});
  // The brush belongs to the caller, who can delete it only once it is no longer selected; hence
  // the old objects are put back below.
  HGDIOBJ oldBrush = ::SelectObject(m_pImpl->dc, static_cast<HBRUSH>(brush));
  // Polygon also outlines with the current pen; the null pen leaves just the fill.
  HGDIOBJ oldPen = ::SelectObject(m_pImpl->dc, ::GetStockObject(NULL_PEN));
  ::Polygon(m_pImpl->dc, corners.data(), static_cast<int>(corners.size()));
  ::SelectObject(m_pImpl->dc, oldPen);
  ::SelectObject(m_pImpl->dc, oldBrush);
}

void Canvas::Polyline(void* pen, const std::vector<CanvasPoint>& points) {
  if (!m_pImpl->bits || !pen || points.size() < 2) return;
  std::vector<POINT> corners;
  corners.reserve(points.size() + 1);
  for (const CanvasPoint& p : points) corners.push_back({p.x, p.y});
  // The system leaves out a line's end point: draw it too.
  corners.push_back({points.back().x + 1, points.back().y});
  HGDIOBJ old = ::SelectObject(m_pImpl->dc, static_cast<HPEN>(pen));
  ::Polyline(m_pImpl->dc, corners.data(), static_cast<int>(corners.size()));
  ::SelectObject(m_pImpl->dc, old);
}

void Canvas::Text(void* font, std::uint32_t colour, int x, int y, std::string_view text) {
  if (!m_pImpl->bits || !font || text.empty()) return;
  HGDIOBJ old = ::SelectObject(m_pImpl->dc, static_cast<HFONT>(font));
  ::SetTextColor(m_pImpl->dc, colour);
  ::TextOutA(m_pImpl->dc, x, y, text.data(), static_cast<int>(text.size()));
  ::SelectObject(m_pImpl->dc, old);
}

CanvasPoint Canvas::MeasureText(void* font, std::string_view text) {
  // Measuring needs only the context, not the bitmap. Without a font the size is 0 by 0.
  if (!m_pImpl->dc || !font) return {};
  HGDIOBJ old = ::SelectObject(m_pImpl->dc, static_cast<HFONT>(font));
  SIZE size{};
  ::GetTextExtentPoint32A(m_pImpl->dc, text.data(), static_cast<int>(text.size()), &size);
  ::SelectObject(m_pImpl->dc, old);
  return {size.cx, size.cy};
}

void Canvas::SetClip(int left, int top, int right, int bottom) {
  // IntersectClipRect can only narrow the current region, so the old clip is dropped first;
  // otherwise successive clips would add up.
  if (!m_pImpl->dc) return;
  ::SelectClipRgn(m_pImpl->dc, nullptr);
  ::IntersectClipRect(m_pImpl->dc, left, top, right, bottom);
}

void Canvas::ClearClip() {
  if (m_pImpl->dc) ::SelectClipRgn(m_pImpl->dc, nullptr);
}

Picture Canvas::Pixels() const {
  Picture out;
  out.width = m_nWidth;
  out.height = m_nHeight;
  out.pixels.assign(static_cast<std::size_t>(m_nWidth) * m_nHeight, 0xFFFFFF);
  if (!m_pImpl->bits) return out;
  ::GdiFlush();
  for (std::size_t i = 0; i < out.pixels.size(); ++i) out.pixels[i] = FromBgrx(m_pImpl->bits[i]);
  return out;
}

// Returns 0 when written, -1 when GDI+ fails and -2 for a format other than PNG, with `error` set
// in both failures.
int Canvas::Save(const char* path, PictureFormat format, std::string& error) const {
  const std::string native = NativePath(path);
  if (format != PictureFormat::kPng) {
    error = "SVG files cannot be made on this system (PNG only)";
    return -2;
  }
  GdiplusSession session;
  Gdiplus::GpBitmap* bitmap = nullptr;
  ::GdiFlush();
  // The GDI+ bitmap works on the canvas memory itself, without a copy, so it must be disposed of
  // while the canvas lives. The positive stride of 4 bytes per pixel fits the top-down rows.
  if (!session.Ok() || !m_pImpl->bits ||
      gp::GdipCreateBitmapFromScan0(m_nWidth, m_nHeight, m_nWidth * 4, PixelFormat32bppRGB,
                                    reinterpret_cast<BYTE*>(m_pImpl->bits), &bitmap) != Gdiplus::Ok) {
    error = "cannot write " + native + ": GDI+ cannot take the picture";
    return -1;
  }
  const std::wstring file = Wide(native);
  const Gdiplus::Status status = gp::GdipSaveImageToFile(bitmap, file.c_str(), &kPngEncoder, nullptr);
  gp::GdipDisposeImage(bitmap);
  if (status == Gdiplus::Ok) return 0;
  error = "cannot write " + native + ": GDI+ status " + std::to_string(static_cast<int>(status));
  return -1;
}

int LoadPng(const char* path, Picture& out, std::string& error) {
  const std::string native = NativePath(path);
  GdiplusSession session;
  Gdiplus::GpBitmap* bitmap = nullptr;
  const std::wstring file = Wide(native);
  if (!session.Ok() || gp::GdipCreateBitmapFromFile(file.c_str(), &bitmap) != Gdiplus::Ok) {
    error = "cannot read " + native;
    return -1;
  }
  UINT width = 0;
  UINT height = 0;
  gp::GdipGetImageWidth(bitmap, &width);
  gp::GdipGetImageHeight(bitmap, &height);
  out.width = static_cast<int>(width);
  out.height = static_cast<int>(height);
  // Must have its full size before the lock below, which writes straight into this memory.
  out.pixels.assign(static_cast<std::size_t>(width) * height, 0);
  Gdiplus::Rect all(0, 0, out.width, out.height);
  Gdiplus::BitmapData data{};
  data.Width = width;
  data.Height = height;
  data.Stride = static_cast<INT>(width * 4);
  data.PixelFormat = PixelFormat32bppRGB;
  data.Scan0 = out.pixels.data();
  // ImageLockModeUserInputBuf makes GDI+ fill the buffer given in `data`, converted to 32 bits per
  // pixel, instead of allocating its own.
  const bool read =
      gp::GdipBitmapLockBits(bitmap, &all, Gdiplus::ImageLockModeRead | Gdiplus::ImageLockModeUserInputBuf,
                             PixelFormat32bppRGB, &data) == Gdiplus::Ok;
  if (read) gp::GdipBitmapUnlockBits(bitmap, &data);
  gp::GdipDisposeImage(bitmap);
  // By now `out` has its new size and zeroed pixels, so callers must go by the return value and
  // not by `out`.
  if (!read) {
    error = "cannot read the pixels of " + native;
    return -1;
  }
  for (std::uint32_t& pixel : out.pixels) pixel = FromBgrx(pixel);
  return 0;
}

}  // namespace karvel::platform
