/*
 * Records drawing calls as closures and paints them with cairo and Pango only when pixels or a
 * file are asked for. The drawing methods look their handle up by kind, copy what they need from
 * the object and append a step; an unknown handle or a degenerate shape adds nothing. Pixels and
 * Save make a fresh surface and replay the steps in order over white, so they can be called
 * repeatedly and between drawing calls. Text is measured at once, on a small context of its own.
 * LoadPng shares the pixel reader with Pixels, so both give the same colour layout.
 */
#include "karvel/platform/Canvas.h"

#include <cairo-svg.h>
#include <pango/pangocairo.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "karvel/platform/Path.h"
#include "karvel/platform/posix/GraphicObject.h"

namespace karvel::platform {

using Kind = GraphicObject::Kind;

namespace {

using Pattern = std::shared_ptr<cairo_pattern_t>;
using Description = std::shared_ptr<PangoFontDescription>;

// Takes a reference of its own, so a recorded step can still paint after the brush or pen it came
// from has been deleted.
Pattern Keep(cairo_pattern_t* source) { return {cairo_pattern_reference(source), cairo_pattern_destroy}; }

// A context drawing as every canvas draws: shapes not smoothed, text laid
// out the same on every surface (no hinting of the metrics).
cairo_t* Context(cairo_surface_t* target) {
  cairo_t* cr = cairo_create(target);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);
  return cr;
}

// The caller owns the layout and releases it with g_object_unref. The text is passed with its
// length in bytes, as a string_view need not end in a null.
PangoLayout* Layout(cairo_t* cr, const PangoFontDescription* description, bool underline, std::string_view text) {
  PangoLayout* layout = pango_cairo_create_layout(cr);
  pango_layout_set_font_description(layout, description);
  pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
  if (underline) {
    PangoAttrList* attributes = pango_attr_list_new();
    pango_attr_list_insert(attributes, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    pango_layout_set_attributes(layout, attributes);
    pango_attr_list_unref(attributes);
  }
  return layout;
}

}  // namespace

// The drawing is kept as a list of steps and replayed onto the surface of
// the picture's format when it is wanted (the pixels, a PNG or an SVG file),
// so an SVG file holds real lines and text.
struct Canvas::Impl {
  std::vector<std::function<void(cairo_t*)>> steps;
  // True while the steps hold a cairo_save without its cairo_restore; SetClip and ClearClip keep
  // the two paired.
  bool clipped = false;
  cairo_surface_t* scratch = nullptr;  // measures text
  cairo_t* measure = nullptr;

  // One pixel is enough, since measuring paints nothing. `scratch` must stay declared before
  // `measure`, which is built from it.
  Impl() : scratch(cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1)), measure(Context(scratch)) {}
  ~Impl() {
    cairo_destroy(measure);
    cairo_surface_destroy(scratch);
  }
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;

  void Replay(cairo_surface_t* target) const {
    cairo_t* cr = Context(target);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    for (const auto& step : steps) step(cr);
    cairo_destroy(cr);
  }
};

Canvas::Canvas(int width, int height)
    : m_pImpl(std::make_unique<Impl>()), m_nWidth(Side(width)), m_nHeight(Side(height)) {
  ReleaseFontCachesAtExit();
}

Canvas::~Canvas() = default;

void Canvas::FillRect(void* brush, int left, int top, int right, int bottom) {
  const GraphicObject* object = FindGraphicObject(brush, Kind::kBrush);
  // The right and bottom edges are exclusive: left 2 and right 5 fill the three columns 2, 3 and
  // 4.
  if (!object || right <= left || bottom <= top) return;
  m_pImpl->steps.emplace_back([source = Keep(object->source), left, top, right, bottom](cairo_t* cr) {
    cairo_set_source(cr, source.get());
    cairo_rectangle(cr, left, top, right - left, bottom - top);
    cairo_fill(cr);
  });
}

void Canvas::FillPolygon(void* brush, const std::vector<CanvasPoint>& points) {
  const GraphicObject* object = FindGraphicObject(brush, Kind::kBrush);
  if (!object || points.size() < 3) return;
  m_pImpl->steps.emplace_back([source = Keep(object->source), points](cairo_t* cr) {
    cairo_set_source(cr, source.get());
    cairo_new_path(cr);
    // The half moves each corner to the middle of its pixel. After cairo_new_path the first
    // cairo_line_to acts as a move.
    for (const CanvasPoint& p : points) cairo_line_to(cr, p.x + 0.5, p.y + 0.5);
    cairo_close_path(cr);
    cairo_fill(cr);
  });
}

void Canvas::Polyline(void* pen, const std::vector<CanvasPoint>& points) {
  const GraphicObject* object = FindGraphicObject(pen, Kind::kPen);
  if (!object || object->style == 5 || points.size() < 2) return;
  const int width = object->width < 1 ? 1 : object->width;
  m_pImpl->steps.emplace_back([source = Keep(object->source), dashes = object->dashes, width, points](cairo_t* cr) {
    // Odd widths are centred on the pixels' middles, so a line covers whole pixels.
    const double shift = (width % 2) != 0 ? 0.5 : 0.0;
    cairo_set_source(cr, source.get());
    // With the shift, a horizontal line at y 10 covers 10 to 11 at width 1, and 9 to 11 at width
    // 2.
    cairo_set_line_width(cr, width);
    // Square caps carry a solid line half a width past its end points, so the last pixel is drawn
    // too; on a dashed line they would lengthen each dash into the gaps.
    cairo_set_line_cap(cr, dashes.empty() ? CAIRO_LINE_CAP_SQUARE : CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    cairo_set_dash(cr, dashes.data(), static_cast<int>(dashes.size()), 0);
    cairo_new_path(cr);
    for (const CanvasPoint& p : points) cairo_line_to(cr, p.x + shift, p.y + shift);
    cairo_stroke(cr);
  });
}

void Canvas::Text(void* font, std::uint32_t colour, int x, int y, std::string_view text) {
  const GraphicObject* object = FindGraphicObject(font, Kind::kFont);
  if (!object || text.empty()) return;
  // A copy, so the font object may be deleted before the step is replayed.
  Description description(pango_font_description_copy(object->description), pango_font_description_free);
  m_pImpl->steps.emplace_back([description, underline = object->font.underline, colour, x, y,
                               text = std::string(text)](cairo_t* cr) {
    // Red is in the lowest byte: 0x0000FF is pure red and 0xFF0000 pure blue.
    cairo_set_source_rgb(cr, (colour & 0xFF) / 255.0, ((colour >> 8) & 0xFF) / 255.0, ((colour >> 16) & 0xFF) / 255.0);
    PangoLayout* layout = Layout(cr, description.get(), underline, text);
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, layout);
    // Drops the current point that cairo_move_to set, so it cannot leak into the path of a later
    // step.
    cairo_new_path(cr);
    g_object_unref(layout);
  });
}

CanvasPoint Canvas::MeasureText(void* font, std::string_view text) {
  const GraphicObject* object = FindGraphicObject(font, Kind::kFont);
  if (!object) return {};
  // The measuring context has the same font options as the replay, so the size agrees with what
  // Text draws; an unknown font gives a default point.
  PangoLayout* layout = Layout(m_pImpl->measure, object->description, object->font.underline, text);
  CanvasPoint size;
  pango_layout_get_pixel_size(layout, &size.x, &size.y);
  g_object_unref(layout);
  return size;
}

void Canvas::SetClip(int left, int top, int right, int bottom) {
  // A cairo clip can only shrink, so the old one is undone first; otherwise the new rectangle
  // would be intersected with it.
  ClearClip();
  // A reversed or empty rectangle becomes a zero-sized clip, which hides what follows instead of
  // leaving it unclipped.
  const int width = right > left ? right - left : 0;
  const int height = bottom > top ? bottom - top : 0;
  m_pImpl->steps.emplace_back([left, top, width, height](cairo_t* cr) {
    cairo_save(cr);
    cairo_rectangle(cr, left, top, width, height);
    cairo_clip(cr);
  });
  m_pImpl->clipped = true;
}

void Canvas::ClearClip() {
  if (!m_pImpl->clipped) return;
  // The restore also brings back the source and line settings from before the clip, which is
  // harmless because each drawing step sets those it uses.
  m_pImpl->steps.emplace_back([](cairo_t* cr) { cairo_restore(cr); });
  m_pImpl->clipped = false;
}

namespace {

Picture ReadImage(cairo_surface_t* image) {
  // Cairo requires a flush before the surface's memory is read directly, so that pending drawing
  // is in it.
  cairo_surface_flush(image);
  Picture out;
  out.width = cairo_image_surface_get_width(image);
  out.height = cairo_image_surface_get_height(image);
  const int stride = cairo_image_surface_get_stride(image);
  const unsigned char* data = cairo_image_surface_get_data(image);
  const cairo_format_t format = cairo_image_surface_get_format(image);
  out.pixels.resize(static_cast<std::size_t>(out.width) * out.height);
  for (int y = 0; y < out.height; ++y) {
    for (int x = 0; x < out.width; ++x) {
      std::uint32_t argb = 0;
      std::memcpy(&argb, data + (static_cast<std::ptrdiff_t>(y) * stride) + (static_cast<std::ptrdiff_t>(x) * 4), 4);
      if (format == CAIRO_FORMAT_ARGB32) {
        // Premultiplied: drawn over white, as a viewer shows it.
        const std::uint32_t a = argb >> 24;
        // White adds 255 - a to each channel: black at alpha 128 becomes 0 + 127 = 127. A
        // premultiplied channel is at most a, so the sum stays within 255.
        const auto over = [a](std::uint32_t c) { return c + (255 - a); };
        argb = (over((argb >> 16) & 0xFF) << 16) | (over((argb >> 8) & 0xFF) << 8) | over(argb & 0xFF);
      }
      // Swaps red and blue into the order Text takes its colours in, and drops the top byte:
      // 0x112233 becomes 0x332211.
      out.pixels[static_cast<std::size_t>(y) * out.width + x] =
          ((argb >> 16) & 0xFF) | (argb & 0xFF00) | ((argb & 0xFF) << 16);
    }
  }
  return out;
}

}  // namespace

Picture Canvas::Pixels() const {
  cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, m_nWidth, m_nHeight);
  m_pImpl->Replay(image);
  Picture out = ReadImage(image);
  cairo_surface_destroy(image);
  return out;
}

int Canvas::Save(const char* path, PictureFormat format, std::string& error) const {
  const std::string native = NativePath(path);
  cairo_status_t status = CAIRO_STATUS_SUCCESS;
  if (format == PictureFormat::kSvg) {
    cairo_surface_t* svg = cairo_svg_surface_create(native.c_str(), m_nWidth, m_nHeight);
    m_pImpl->Replay(svg);
    // Finishing writes out the rest of the file, so the status read next includes a failed write;
    // it must be read before the surface is destroyed.
    cairo_surface_finish(svg);
    status = cairo_surface_status(svg);
    cairo_surface_destroy(svg);
  } else {
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, m_nWidth, m_nHeight);
    m_pImpl->Replay(image);
    status = cairo_surface_write_to_png(image, native.c_str());
    cairo_surface_destroy(image);
  }
  if (status == CAIRO_STATUS_SUCCESS) return 0;
  error = std::string("cannot write ") + native + ": " + cairo_status_to_string(status);
  return -1;
}

int LoadPng(const char* path, Picture& out, std::string& error) {
  const std::string native = NativePath(path);
  cairo_surface_t* image = cairo_image_surface_create_from_png(native.c_str());
  const cairo_status_t status = cairo_surface_status(image);
  if (status != CAIRO_STATUS_SUCCESS) {
    error = std::string("cannot read ") + native + ": " + cairo_status_to_string(status);
    // On failure cairo returns an error surface rather than null, so it is released here too;
    // `out` is left as it was.
    cairo_surface_destroy(image);
    return -1;
  }
  out = ReadImage(image);
  cairo_surface_destroy(image);
  return 0;
}

}  // namespace karvel::platform
