// The graphic registry's readers: colour texts, single-text fonts and the
// COLOR/PEN/FONT definitions of a settings file. The input is the settings
// file; its first line is also read as a colour text and as a font text.
// Properties: the registry releases every drawing object it made; the
// colour texts "r,g,b" and "0x" with six hexadecimal digits name those
// colours; definitions made from the input's bytes (names of a few, in
// either case; colours, widths, pen style words, faces, sizes, weight
// words) build records with exactly their values, the last definition of
// a name winning.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "FuzzSupport.h"
#include "karvel/graph/CNVXGraph.h"
#include "karvel/platform/Env.h"
#include "karvel/platform/Graphics.h"

namespace {

// The settings file the input becomes, in the process's scratch root.
std::string SettingsPath() {
  static const std::string path = [] {
    const std::string file = (karvel::fuzz::Scratch() / "graph_defs.ini").string();
    karvel::platform::SetEnv("KARVEL_SETTINGS", file.c_str());
    return file;
  }();
  return path;
}

void WriteFile(const std::string& path, const std::string& text) {
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
}

constexpr std::array<const char*, 6> kNames{"alpha", "Alpha", "beta", "GAMMA", "gamma", "delta"};
constexpr std::array<const char*, 7> kPenStyles{"SOLID", "dash", "Dot", "DASHDOT", "DASHDOTDOT", "NULL", "InsideFrame"};
constexpr std::array<const char*, 8> kWeights{"THIN",     "light", "NORMAL",    "Medium",
                                              "SEMIBOLD", "BOLD",  "EXTRABOLD", "heavy"};
constexpr std::array<int, 8> kWeightValues{100, 300, 400, 500, 600, 700, 800, 900};

// The lower-cased name: the registry compares names without regard to case.
std::string Key(const char* name) {
  std::string k(name);
  for (char& c : k) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  return k;
}

// Definitions from the input's bytes, written as the settings file, built,
// and compared with what they define.
void CheckDefinitions(karvel::CNVXGraph* graph, const std::string& path, karvel::fuzz::Input& in) {
  using karvel::COLORREF;
  using karvel::fuzz::Check;
  struct PenWant {
    COLORREF colour;
    int width, style;
  };
  struct FontWant {
    std::string face;
    int size, weight, italic, underline;
  };
  std::map<std::string, COLORREF> colours;
  std::map<std::string, PenWant> pens;
  std::map<std::string, FontWant> fonts;
  std::string ini = "[COLOR]\r\n";
  const int n = in.Byte() % 8;
  for (int k = 1; k <= n; ++k) {
    const char* name = kNames[in.Byte() % kNames.size()];
    const int r = in.Byte(), g = in.Byte(), b = in.Byte();
    ini += std::to_string(k) + "=" + name + "|" + std::to_string(r) + "," + std::to_string(g) + "," +
           std::to_string(b) + "\r\n";
    colours[Key(name)] = karvel::MakeRgb(r, g, b);
  }
  ini += "[PEN]\r\n";
  for (int k = 1; k <= n; ++k) {
    const char* name = kNames[in.Byte() % kNames.size()];
    const std::uint32_t hex = (in.Byte() << 16) | (in.Byte() << 8) | in.Byte();
    const int width = in.Byte() % 12;
    const std::size_t style = in.Byte() % kPenStyles.size();
    char colour[16];
    std::snprintf(colour, sizeof colour, "0x%06X", hex);
    ini +=
        std::to_string(k) + "=" + name + "|" + colour + "|" + std::to_string(width) + "|" + kPenStyles[style] + "\r\n";
    pens[Key(name)] = {static_cast<COLORREF>(hex), width < 1 ? 1 : width, static_cast<int>(style)};
  }
  ini += "[FONT]\r\n";
  for (int k = 1; k <= n; ++k) {
    const char* name = kNames[in.Byte() % kNames.size()];
    std::string face = "Face" + std::string(in.Byte() % 40, static_cast<char>('a' + k));
    const int size = in.Byte() % 73 - 36;
    const std::size_t weight = in.Byte() % kWeights.size();
    const int italic = in.Byte() % 2, underline = in.Byte() % 2;
    ini += std::to_string(k) + "=" + name + "|" + face + "|" + std::to_string(size) + "|" + kWeights[weight] + "|" +
           std::to_string(italic) + "|" + std::to_string(underline) + "\r\n";
    fonts[Key(name)] = {face.substr(0, 31), std::abs(size), kWeightValues[weight], italic, underline};
  }
  WriteFile(path, ini);
  graph->InitObjects(1);
  for (const auto& [name, colour] : colours) {
    const karvel::CNVX_Color* c = graph->GetColorObject(name.c_str(), 0);
    Check(c && c->m_nColor == colour, "a colour definition gives a colour of its value");
  }
  for (const auto& [name, want] : pens) {
    const karvel::CNVX_Pen* p = graph->GetPenObject(name.c_str(), 0);
    Check(p && p->m_nColor == want.colour && p->m_nWidth == want.width && p->m_nStyle == want.style,
          "a pen definition gives a pen of its colour, width (at least 1) and style");
  }
  for (const auto& [name, want] : fonts) {
    const karvel::CNVX_Font* f = graph->GetFontObject(name.c_str(), 0);
    Check(f && f->m_lfFont.lfHeight == -want.size && f->m_lfFont.lfWeight == want.weight &&
              f->m_lfFont.lfItalic == want.italic && f->m_lfFont.lfUnderline == want.underline &&
              want.face == f->m_lfFont.lfFaceName,
          "a font definition gives a font of its face (cut to 31), height, weight word, italic and underline");
  }
  Check(graph->Colors().GetSize() == static_cast<int>(colours.size()) + 1 &&
            graph->Pens().GetSize() == static_cast<int>(pens.size()) + 1 &&
            graph->Fonts().GetSize() == static_cast<int>(fonts.size()) + 1,
        "one record per defined name, and the default");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace karvel;
  const std::string path = SettingsPath();
  const std::string input(reinterpret_cast<const char*>(data), size);
  WriteFile(path, input);
  const std::string first = input.substr(0, input.find_first_of("\r\n"));
  const long live = platform::LiveGraphicObjects();
  CNVXGraph* graph = CNVXGraph::Instance();
  graph->InitObjects(1);
  (void)CNVXGraph::GetColorRef(first.c_str());
  graph->AddFontFromSingleText(first.c_str(), first.c_str());
  graph->GetPen(first.c_str(), 1);
  graph->GetColorRGB(CNVXGraph::GetColorRef(first.c_str()), 1);
  graph->Release(1);
  fuzz::Check(platform::LiveGraphicObjects() == live, "the registry released every drawing object it made");

  fuzz::Input in(data, size);
  const int r = in.Byte(), g = in.Byte(), b = in.Byte();
  const std::string rgb = std::to_string(r) + "," + std::to_string(g) + "," + std::to_string(b);
  fuzz::Check(CNVXGraph::GetColorRef(rgb.c_str()) == MakeRgb(r, g, b), "the colour text r,g,b names that colour");
  char hex[16];
  std::snprintf(hex, sizeof hex, "0x%02X%02x%02X", b, g, r);
  fuzz::Check(CNVXGraph::GetColorRef(hex) == MakeRgb(r, g, b), "the colour text 0xBBGGRR names that colour");
  graph = CNVXGraph::Instance();
  CheckDefinitions(graph, path, in);
  graph->Release(1);
  fuzz::Check(platform::LiveGraphicObjects() == live, "the registry released every drawing object it made");
  return 0;
}
