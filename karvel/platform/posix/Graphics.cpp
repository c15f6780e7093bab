#include "karvel/platform/Graphics.h"

#include <memory>
#include <mutex>
#include <unordered_map>

#include "karvel/platform/GraphicsTable.h"

namespace karvel::platform {

namespace {

// An object of the table: what was asked for, kept until deleted.
struct Object {
  enum class Kind { kBrush, kPen, kFont };
  explicit Object(Kind k) : kind(k) {}
  Kind kind;
  std::uint32_t colour = 0;
  int style = 0;
  int width = 0;
  FontSpec font;
};

struct Table {
  std::mutex lock;
  std::unordered_map<void*, std::unique_ptr<Object>> objects;
};

Table& TheTable() {
  static Table table;
  return table;
}

void* Keep(std::unique_ptr<Object> object) {
  if (GraphicCreationFails()) return nullptr;
  void* handle = object.get();
  Table& table = TheTable();
  const std::lock_guard<std::mutex> guard(table.lock);
  table.objects.emplace(handle, std::move(object));
  CountGraphicObject(1);
  return handle;
}

}  // namespace

void* CreateBrushObject(std::uint32_t colour) {
  auto object = std::make_unique<Object>(Object::Kind::kBrush);
  object->colour = colour;
  return Keep(std::move(object));
}

void* CreatePenObject(int style, int width, std::uint32_t colour) {
  if (style < 0 || style > 6) return nullptr;
  auto object = std::make_unique<Object>(Object::Kind::kPen);
  object->style = style;
  object->width = width;
  object->colour = colour;
  return Keep(std::move(object));
}

void* CreateFontObject(const FontSpec& font) {
  auto object = std::make_unique<Object>(Object::Kind::kFont);
  object->font = font;
  return Keep(std::move(object));
}

void DeleteGraphicObject(void* object) {
  if (!object) return;
  Table& table = TheTable();
  const std::lock_guard<std::mutex> guard(table.lock);
  if (table.objects.erase(object) != 0) CountGraphicObject(-1);
}

bool MeasureFont(void*, FontMetrics&) { return false; }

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
