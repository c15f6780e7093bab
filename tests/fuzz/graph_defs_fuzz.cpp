// The graphic registry's readers: colour texts, single-text fonts and the
// COLOR/PEN/FONT definitions of a settings file. The input is the settings
// file; its first line is also read as a colour text and as a font text.
// Property: the registry releases every drawing object it made.
#include <cstddef>
#include <cstdint>
#include <cstdio>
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace karvel;
  const std::string path = SettingsPath();
  const std::string input(reinterpret_cast<const char*>(data), size);
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(input.data(), 1, input.size(), f);
    std::fclose(f);
  }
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
  return 0;
}
