/*
 * Keeps named brushes, pens and fonts in one shared registry and translates colour texts into
 * COLORREF values. The Add methods reuse a record whose values match, give a differing one a new
 * system object, and register a new record only once its object exists. The creating lookups
 * search by name, load the settings through InitObjects if their list is empty, and search again
 * before they fall back. Colours and pens then fall back to a new record made from the name, fonts
 * to the first one registered.
 */
#include "karvel/graph/CNVXGraph.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>

#include "karvel/base/Fields.h"
#include "karvel/base/Log.h"
#include "karvel/base/TextHelpers.h"
#include "karvel/platform/Graphics.h"

namespace karvel {

namespace {

// A plain pointer, so the registry is destroyed by Release(1) and not by static destruction at
// exit.
CNVXGraph* g_instance = nullptr;

struct NamedColour {
  const char* name;
  COLORREF colour;
};

// Keep the count equal to the entries: a larger one leaves entries with a null name, which
// ReadColorRef would hand to CompareText.
constexpr std::array<NamedColour, 23> kColourWords{{
    {"BLACK", MakeRgb(0, 0, 0)},           {"RED", MakeRgb(255, 0, 0)},           {"GREEN", MakeRgb(0, 255, 0)},
    {"OLIVE", MakeRgb(0, 128, 0)},         {"BLUE", MakeRgb(0, 0, 255)},          {"YELLOW", MakeRgb(255, 255, 0)},
    {"CYAN", MakeRgb(0, 255, 255)},        {"LIGHTCYAN", MakeRgb(192, 255, 255)}, {"DARKCYAN", MakeRgb(64, 128, 128)},
    {"MAGENTA", MakeRgb(255, 0, 255)},     {"DARKMAGENTA", MakeRgb(128, 0, 64)},  {"WHITE", MakeRgb(255, 255, 255)},
    {"LIGHTGRAY", MakeRgb(230, 230, 230)}, {"GRAY", MakeRgb(192, 192, 192)},      {"GREY", MakeRgb(192, 192, 192)},
    {"DARKGREY", MakeRgb(92, 92, 92)},     {"DARKGRAY", MakeRgb(92, 92, 92)},     {"BLACKGREY", MakeRgb(48, 48, 48)},
    {"BLACKGRAY", MakeRgb(48, 48, 48)},    {"ORANGE", MakeRgb(255, 128, 0)},      {"BROWN", MakeRgb(128, 128, 0)},
    {"GOLD", MakeRgb(217, 217, 25)},       {"PINK", MakeRgb(188, 143, 143)},
}};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A channel of an "r,g,b" text: outside 0..255 counts as 0.
int Channel(const char* text, int field) {
  const int value = FieldInt(text, ',', field);
  // Not clamped: "300,128,0" reads as 0,128,0 and not as 255,128,0.
  return value < 0 || value > 255 ? 0 : value;
}

}  // namespace

CNVXGraph* CNVXGraph::Instance() {
  // A failed allocation leaves the pointer null, so the next call tries again.
  if (!g_instance) g_instance = new (std::nothrow) CNVXGraph();
  return g_instance;
}

// Passes 0 because the object is already being destroyed and must not be deleted again.
CNVXGraph::~CNVXGraph() { Release(0); }

void CNVXGraph::Release(int destroy) {
  ReleaseColor();
  ReleasePen();
  ReleaseFont();
  ReleaseWindows();
  ReleaseData();
  m_parFrame.ResetFrame();
  // Must stay the last step, as no member may be used after the delete. The destructor runs
  // Release(0) once more, on lists that are already empty.
  if (destroy == 1 && g_instance == this) {
    g_instance = nullptr;
    delete this;
  }
}

CNVX_Color* CNVXGraph::AddColor(const char* name, COLORREF colour) {
  if (CNVX_Color* record = m_arrColors.Find(name)) {
    // The brush is tested too, so a record with the right colour but no brush still gets one.
    if (record->m_nColor == colour && record->m_hBrush) return record;
    if (record->SetColor(colour) != 0) {
      LogTrace("Graph", 0, "Cannot create Brush");
      return nullptr;
    }
    return record;
  }
  // Built outside the list and handed over only when the brush exists, so a failure frees the
  // record and leaves the list unchanged.
  auto record = std::make_unique<CNVX_Color>();
  CopyGraphName(record->m_txtName, name);
  if (record->SetColor(colour) != 0) {
    LogTrace("Graph", 0, "Cannot create Brush");
    return nullptr;
  }
  return m_arrColors.Add(std::move(record));
}

CNVX_Pen* CNVXGraph::AddPen(const char* name, COLORREF colour, int width, int style) {
  CNVX_Pen* record = m_arrPens.Find(name);
  if (record && record->m_hPen && record->m_nColor == colour && record->m_nWidth == width && record->m_nStyle == style)
    return record;
  std::unique_ptr<CNVX_Pen> made;
  if (!record) {
    made = std::make_unique<CNVX_Pen>();
    CopyGraphName(made->m_txtName, name);
  }
  // Either the existing record, changed in place so that pointers to it stay valid, or the new
  // one, which the list takes over only after SetPen succeeds.
  CNVX_Pen& target = record ? *record : *made;
  if (target.SetPen(colour, width, style) != 0) {
    LogTrace("Graph", 0, "Cannot create Pen");
    return nullptr;
  }
  return made ? m_arrPens.Add(std::move(made)) : record;
}

CNVX_Font* CNVXGraph::AddFont(const char* name, const char* face, int size, int weight, int italic, int underline) {
  // Holds the requested values for the comparison and for SetFont; no font is made for it.
  CNVX_Font wanted;
  wanted.m_nSize = std::abs(size);
  // A negative lfHeight asks for a character height instead of a cell height. Sizes 12 and -12
  // both give -12.
  wanted.m_lfFont.lfHeight = -wanted.m_nSize;
  wanted.m_lfFont.lfWeight = weight;
  wanted.m_lfFont.lfItalic = static_cast<std::uint8_t>(italic);
  wanted.m_lfFont.lfUnderline = static_cast<std::uint8_t>(underline);
  // 31 characters leave room for the closing zero in the 32 of lfFaceName. The copy below does not
  // write that zero, so the array has to start out zeroed.
  const std::size_t faceLength = face ? std::min<std::size_t>(std::strlen(face), 31) : 0;
  if (faceLength) std::memcpy(wanted.m_lfFont.lfFaceName, face, faceLength);

  CNVX_Font* record = m_arrFonts.Find(name);
  if (record && record->m_hFont && record->IsSame(wanted)) return record;
  std::unique_ptr<CNVX_Font> made;
  if (!record) {
    made = std::make_unique<CNVX_Font>();
    CopyGraphName(made->m_txtName, name);
  }
  CNVX_Font& target = record ? *record : *made;
  if (target.SetFont(wanted.m_lfFont, wanted.m_nSize) != 0) {
    LogTrace("Graph", 0, "Cannot create Font");
    return nullptr;
  }
  // The measures belong to the font just made, so they are taken again after each SetFont; the
  // early return above keeps the old ones.
  target.Measure();
  return made ? m_arrFonts.Add(std::move(made)) : record;
}

// "Sans,12,,0,1" gives height -12, weight 400, no italic and an underline.
CNVX_Font* CNVXGraph::AddFontFromSingleText(const char* name, const char* text) {
  char face[1000];
  char weightText[1000];
  strfld(text, ',', 1, 1, face, sizeof face);
  strfld(text, ',', 3, 3, weightText, sizeof weightText);
  // Without trimming, a weight of blanks alone would count as present and atoi would turn it into
  // 0.
  TrimBlanks(weightText);
  const int weight = *weightText ? std::atoi(weightText) : 400;
  return AddFont(name, face, FieldInt(text, ',', 2), weight, FieldInt(text, ',', 4) > 0 ? 1 : 0,
                 FieldInt(text, ',', 5) > 0 ? 1 : 0);
}

CNVX_Color* CNVXGraph::GetColorObject(const char* name, int create) {
  if (CNVX_Color* record = m_arrColors.Find(name)) return record;
  if (!create) return nullptr;
  // Settings are loaded only into an empty list. Once it holds a colour, a miss goes straight to
  // registering a new one.
  if (m_arrColors.Empty()) {
    InitObjects(0);
    if (CNVX_Color* record = m_arrColors.Find(name)) return record;
  }
  // A name that cannot be read as a colour gives black, which is then registered under that name
  // and found by later lookups.
  return AddColor(name, GetColorRef(name));
}

CNVX_Pen* CNVXGraph::GetPenObject(const char* name, int create) {
  if (CNVX_Pen* record = m_arrPens.Find(name)) return record;
  if (!create) return nullptr;
  if (m_arrPens.Empty()) {
    InitObjects(0);
    if (CNVX_Pen* record = m_arrPens.Find(name)) return record;
  }
  // The name doubles as the colour text, so "RED" gives a solid red pen of width 1.
  return AddPen(name, GetColorRef(name), 1, kPenSolid);
}

CNVX_Font* CNVXGraph::GetFontObject(const char* name, int fallback) {
  if (CNVX_Font* record = m_arrFonts.Find(name)) return record;
  if (!fallback) return nullptr;
  if (m_arrFonts.Empty()) {
    InitObjects(0);
    if (CNVX_Font* record = m_arrFonts.Find(name)) return record;
  }
  // InitObjects may have produced no font, so the list is tested again before its first entry is
  // taken.
  if (m_arrFonts.Empty()) {
    LogTrace("Graph", 0, "Fonts not defined");
    return nullptr;
  }
  // The missing name is not registered, so the same font can stand for many unknown names, and its
  // m_txtName may differ from the name asked for.
  return m_arrFonts.GetAt(0);
}

HBRUSH CNVXGraph::GetColor(const char* name, int create) {
  const CNVX_Color* record = GetColorObject(name, create);
  return record ? record->m_hBrush : nullptr;
}

HPEN CNVXGraph::GetPen(const char* name, int create) {
  const CNVX_Pen* record = GetPenObject(name, create);
  return record ? record->m_hPen : nullptr;
}

HFONT CNVXGraph::GetFont(const char* name, int fallback) {
  const CNVX_Font* record = GetFontObject(name, fallback);
  return record ? record->m_hFont : nullptr;
}

HBRUSH CNVXGraph::GetColorRGB(COLORREF colour, int create) {
  auto same = [colour](const CNVX_Color& record) { return record.m_nColor == colour; };
  if (const CNVX_Color* record = m_arrColors.FindIf(same)) return record->m_hBrush;
  if (!create) return nullptr;
  if (m_arrColors.Empty()) {
    InitObjects(0);
    if (const CNVX_Color* record = m_arrColors.FindIf(same)) return record->m_hBrush;
  }
  // The name has the "r,g,b" form that ReadColorRef reads, so the text leads back to the same
  // colour: MakeRgb(255, 128, 0) is registered as "255,128,0".
  char name[40];
  std::snprintf(name, sizeof name, "%d,%d,%d", RedOf(colour), GreenOf(colour), BlueOf(colour));
  const CNVX_Color* record = AddColor(name, colour);
  return record ? record->m_hBrush : nullptr;
}

// Drops the success flag, so an unreadable text looks the same as black; ReadColorRef tells them
// apart.
COLORREF CNVXGraph::GetColorRef(const char* name) {
  COLORREF colour = 0;
  ReadColorRef(name, &colour);
  return colour;
}

bool CNVXGraph::ReadColorRef(const char* name, COLORREF* out) {
  *out = 0;
  if (!name) return false;
  // Has to precede the digit test, which would take the leading 0 for the start of an "r,g,b"
  // text. The number becomes the COLORREF as it stands, and only a small x is recognised.
  if (name[0] == '0' && name[1] == 'x') {
    *out = static_cast<COLORREF>(HexToIntTrim(name + 2));
    return true;
  }
  if (IsDigit(name[0])) {
    *out = MakeRgb(Channel(name, 1), Channel(name, 2), Channel(name, 3));
    return true;
  }
  // System colours are asked for on each call instead of standing in the table, but a record made
  // from one keeps the value it got then.
  if (CompareText(name, "MENU", 1) == 0) return *out = platform::GetSystemColour(platform::SystemColour::kMenu), true;
  if (CompareText(name, "BORDER", 1) == 0)
    return *out = platform::GetSystemColour(platform::SystemColour::kActiveBorder), true;
  if (CompareText(name, "TITLE", 1) == 0)
    return *out = platform::GetSystemColour(platform::SystemColour::kActiveCaption), true;
  // Colour words come before registered names, so a record named "RED" with another colour does
  // not change what "RED" means here.
  for (const NamedColour& word : kColourWords)
    if (CompareText(name, word.name, 1) == 0) return *out = word.colour, true;
  // Looks with create 0: with 1, GetColorObject would call GetColorRef for the missing name and
  // come back here without end.
  CNVXGraph* registry = Instance();
  const CNVX_Color* record = registry ? registry->GetColorObject(name, 0) : nullptr;
  if (record) *out = record->m_nColor;
  return record != nullptr;
}

int CNVXGraph::DrawRect(CDC* dc, CRect* rect, int width) {
  if (!dc || !rect) return 0;
  // h moves the pen's centre line inwards by half its width. c takes one more unit off at the
  // right and bottom for odd widths, since those edges lie outside the rectangle. With a rectangle
  // 0,0,100,50 and width 3, h and c are 1, the right line runs at x 98 and the bottom one at y 48.
  const int h = width / 2;
  const int c = width > 0 && width % 2 == 1 ? 1 : 0;
  dc->MoveTo(rect->left, rect->top + h);
  dc->LineTo(rect->right - c - h, rect->top + h);
  dc->LineTo(rect->right - c - h, rect->bottom - c - h);
  dc->LineTo(rect->left + h, rect->bottom - c - h);
  dc->LineTo(rect->left + h, rect->top - c - h);
  return 0;
}

int CNVXGraph::AdjustFonts(CDC*) { return 0; }

void CNVXGraph::OnContextMenu(CMenu* menu, CPoint point) {
  // A null menu, or one without a first submenu, shows nothing.
  CMenu* popup = menu ? menu->GetSubMenu(0) : nullptr;
  if (popup) popup->TrackPopupMenu(0, point.x, point.y, m_pOwnerWnd);
}

}  // namespace karvel
