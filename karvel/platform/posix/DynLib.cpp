#include "karvel/platform/DynLib.h"

#include <dlfcn.h>

namespace karvel::platform {
namespace {
std::string g_error;
}

std::string ModuleFileName(const char* base) { return std::string(base ? base : "") + ".so"; }

void* LoadModule(const char* fileName) {
  const std::string path = ModulePath(fileName);
  if (path.empty()) {
    g_error = "not a module name in a known folder";
    return nullptr;
  }
  void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) {
    const char* why = ::dlerror();
    g_error = why ? why : "";
  }
  return module;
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
