#include "karvel/platform/DynLib.h"

#include <dlfcn.h>

#include "karvel/core/PathParts.h"
#include "karvel/platform/Path.h"

namespace karvel::platform {
namespace {
std::string g_error;
}

std::string ModuleFileName(const char* base) { return std::string(base ? base : "") + ".so"; }

namespace {
void* Open(const std::string& path) {
  void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) {
    const char* why = ::dlerror();
    g_error = why ? why : "";
  }
  return module;
}
}  // namespace

void* LoadModule(const char* fileName) {
  const std::string path = ModulePath(fileName);
  if (path.empty()) {
    g_error = "not a module name in a known folder";
    return nullptr;
  }
  return Open(path);
}

void* LoadModuleAt(const char* path) {
  if (!path || !IsAbsolutePath(path)) {
    g_error = "not an absolute path";
    return nullptr;
  }
  return Open(NativePath(path));
}

void* ModuleSymbol(void* module, const char* name) {
  if (!module || !name) return nullptr;
  ::dlerror();
  void* sym = ::dlsym(module, name);
  if (!sym) {
    const char* why = ::dlerror();
    g_error = why ? why : "";
  }
  return sym;
}

void FreeModule(void* module) {
  if (module) ::dlclose(module);
}

std::string ModuleError() { return g_error; }

}  // namespace karvel::platform
