#include "karvel/platform/DynLib.h"

#include <windows.h>

#include <utility>
// windows.h makes FreeModule a macro for FreeLibrary.
#undef FreeModule

#include "karvel/core/PathParts.h"
#include "karvel/platform/SysError.h"

namespace karvel::platform {
namespace {
std::string g_error;
}

std::string ModuleFileName(const char* base) { return std::string(base ? base : "") + ".dll"; }

namespace {
void* Open(std::string path) {
  for (char& c : path)
    if (c == '/') c = '\\';
  // An absolute path: the search path and the current folder play no part,
  // and the module's own dependencies are looked for beside it first.
  HMODULE module = ::LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (!module) g_error = SystemMessage(static_cast<int>(::GetLastError()));
  return reinterpret_cast<void*>(module);
}
}  // namespace

void* LoadModule(const char* fileName) {
  std::string path = ModulePath(fileName);
  if (path.empty()) {
    g_error = "not a module name in a known folder";
    return nullptr;
  }
  return Open(std::move(path));
}

void* LoadModuleAt(const char* path) {
  if (!path || !IsAbsolutePath(path)) {
    g_error = "not an absolute path";
    return nullptr;
  }
  return Open(path);
}

void* ModuleSymbol(void* module, const char* name) {
  if (!module || !name) return nullptr;
  FARPROC sym = ::GetProcAddress(static_cast<HMODULE>(module), name);
  if (!sym) g_error = SystemMessage(static_cast<int>(::GetLastError()));
  return reinterpret_cast<void*>(sym);
}

void FreeModule(void* module) {
  if (module) ::FreeLibrary(static_cast<HMODULE>(module));
}

std::string ModuleError() { return g_error; }

}  // namespace karvel::platform
