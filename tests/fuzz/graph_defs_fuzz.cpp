// The graphic registry's readers: colour texts, single-text fonts and the
// COLOR/PEN/FONT definitions of a settings file. The input is the settings
// file; its first line is also read as a colour text and as a font text.
// Property: the registry releases every drawing object it made.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "karvel/graph/CNVXGraph.h"
#include "karvel/platform/Env.h"
#include "karvel/platform/Graphics.h"

namespace {

std::string SettingsPath() {
  static const std::string path = [] {
    char pattern[] = "/tmp/karvel-graph-fuzz-XXXXXX";
    const char* dir = mkdtemp(pattern);
    if (!dir) std::abort();
    const std::string file = std::string(dir) + "/fuzz.ini";
    karvel::platform::SetEnv("KARVEL_SETTINGS", file.c_str());
    karvel::platform::SetEnv("KARVEL_APPDIR", dir);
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
  if (platform::LiveGraphicObjects() != live) __builtin_trap();
  return 0;
}
