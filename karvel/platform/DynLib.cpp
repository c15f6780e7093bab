#include "karvel/platform/DynLib.h"

#include <cstring>

#include "karvel/core/PathParts.h"
#include "karvel/platform/ExePath.h"

namespace karvel::platform {
namespace {

std::string g_folderSeam;

bool IsAbsolute(const char* path) { return IsAbsolutePath(path); }

}  // namespace

int SetModuleFolderSeam(const char* folder) {
  if (!folder || !*folder) {
    g_folderSeam.clear();
    return 0;
  }
  if (!IsAbsolute(folder)) return -1;
  g_folderSeam = folder;
  return 0;
}

std::string ModuleFolderSeam() { return g_folderSeam; }

std::string ModuleFolder() { return g_folderSeam.empty() ? ExeFolder() : g_folderSeam; }

std::string ModulePath(const char* fileName) {
  if (!fileName || !*fileName || std::strpbrk(fileName, "/\\:") || !std::strcmp(fileName, "..") ||
      !std::strcmp(fileName, "."))
    return {};
  const std::string folder = ModuleFolder();
  if (folder.empty()) return {};
  return folder + '/' + fileName;
}

}  // namespace karvel::platform
