#include "karvel/platform/Graphics.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>

#include <cmath>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "karvel/platform/GraphicsTable.h"
#include "karvel/platform/posix/GraphicObject.h"

namespace karvel::platform {

namespace {

struct Table {
  std::mutex lock;
  std::unordered_map<void*, std::unique_ptr<GraphicObject>> objects;
};

Table& TheTable() {
  static Table table;
  return table;
}

void* Keep(std::unique_ptr<GraphicObject> object) {
  if (GraphicCreationFails()) return nullptr;
  void* handle = object.get();
  Table& table = TheTable();
  const std::lock_guard<std::mutex> guard(table.lock);
  table.objects.emplace(handle, std::move(object));
  CountGraphicObject(1);
  return handle;
}

cairo_pattern_t* SolidSource(std::uint32_t colour) {
  return cairo_pattern_create_rgb((colour & 0xFF) / 255.0, ((colour >> 8) & 0xFF) / 255.0,
                                  ((colour >> 16) & 0xFF) / 255.0);
}

// The dash pattern of a pen style in units of the pen's width (the system's
// pens: dashes of 6, dots of 1, gaps of 2 widths).
std::vector<double> Dashes(int style, int width) {
  std::vector<double> units;
  switch (style) {
    case 1: units = {6, 2}; break;
    case 2: units = {1, 2}; break;
    case 3: units = {6, 2, 1, 2}; break;
    case 4: units = {6, 2, 1, 2, 1, 2}; break;
    default: break;
  }
  for (double& u : units) u *= width;
  return units;
}

}  // namespace

void ReleaseFontCachesAtExit() {
  struct Caches {
    Caches() = default;
    Caches(const Caches&) = delete;
    Caches& operator=(const Caches&) = delete;
    // The default font map holds the fonts it loaded; the font
    // configuration's own caches stay (ending them while the system's font
    // code may still hold one of their entries aborts the process).
    ~Caches() { pango_cairo_font_map_set_default(nullptr); }
  };
  static const Caches caches;
}

GraphicObject::~GraphicObject() {
  if (source) cairo_pattern_destroy(source);
  if (description) pango_font_description_free(description);
}

const GraphicObject* FindGraphicObject(void* handle, GraphicObject::Kind kind) {
  if (!handle) return nullptr;
  Table& table = TheTable();
  const std::lock_guard<std::mutex> guard(table.lock);
  auto it = table.objects.find(handle);
  return it != table.objects.end() && it->second->kind == kind ? it->second.get() : nullptr;
}

PangoFontDescription* DescribeFont(const FontSpec& font) {
  PangoFontDescription* description = pango_font_description_new();
  pango_font_description_set_family(description, font.face[0] ? font.face : "Sans");
  const int pixels = font.height == 0 ? 12 : std::abs(font.height);
  pango_font_description_set_absolute_size(description, static_cast<double>(pixels) * PANGO_SCALE);
  const int weight = font.weight <= 0 ? 400 : (font.weight > 1000 ? 1000 : font.weight);
  pango_font_description_set_weight(description, static_cast<PangoWeight>(weight));
  pango_font_description_set_style(description, font.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  return description;
}

void* CreateBrushObject(std::uint32_t colour) {
  auto object = std::make_unique<GraphicObject>(GraphicObject::Kind::kBrush);
  object->colour = colour;
  object->source = SolidSource(colour);
  return Keep(std::move(object));
}

void* CreatePenObject(int style, int width, std::uint32_t colour) {
  if (style < 0 || style > 6) return nullptr;
  auto object = std::make_unique<GraphicObject>(GraphicObject::Kind::kPen);
  object->style = style;
  object->width = width;
  object->colour = colour;
  object->source = SolidSource(colour);
  object->dashes = Dashes(style, width < 1 ? 1 : width);
  return Keep(std::move(object));
}

void* CreateFontObject(const FontSpec& font) {
  auto object = std::make_unique<GraphicObject>(GraphicObject::Kind::kFont);
  object->font = font;
  object->description = DescribeFont(font);
  return Keep(std::move(object));
}

void DeleteGraphicObject(void* object) {
  if (!object) return;
  Table& table = TheTable();
  const std::lock_guard<std::mutex> guard(table.lock);
  if (table.objects.erase(object) != 0) CountGraphicObject(-1);
}

// There is no screen: the font is measured as Pango sets it on a picture.
// The cell height is the ascent and descent rounded up to pixels, the
// average width Pango's approximate character width; no external leading.
bool MeasureFont(void* font, FontMetrics& out) {
  const GraphicObject* object = FindGraphicObject(font, GraphicObject::Kind::kFont);
  if (!object) return false;
  ReleaseFontCachesAtExit();
  PangoFontMap* map = pango_cairo_font_map_get_default();
  PangoContext* context = pango_font_map_create_context(map);
  PangoFont* loaded = pango_font_map_load_font(map, context, object->description);
  bool measured = false;
  if (loaded) {
    PangoFontMetrics* metrics = pango_font_get_metrics(loaded, nullptr);
    const auto pixels = [](int units) { return (units + PANGO_SCALE - 1) / PANGO_SCALE; };
    out.height = pixels(pango_font_metrics_get_ascent(metrics)) + pixels(pango_font_metrics_get_descent(metrics));
    out.externalLeading = 0;
    out.aveCharWidth = pixels(pango_font_metrics_get_approximate_char_width(metrics));
    measured = out.height > 0 && out.aveCharWidth > 0;
    pango_font_metrics_unref(metrics);
    g_object_unref(loaded);
  }
  g_object_unref(context);
  return measured;
}

std::uint32_t GetSystemColour(SystemColour which) {
  auto rgb = [](std::uint32_t r, std::uint32_t g, std::uint32_t b) { return r | (g << 8) | (b << 16); };
  switch (which) {
    case SystemColour::kMenu:
    case SystemColour::kActiveBorder: return rgb(212, 208, 200);
    case SystemColour::kActiveCaption: return rgb(10, 36, 106);
  }
  return 0;
}

}  // namespace karvel::platform
