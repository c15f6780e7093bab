// Modules (shared libraries) that the library binds at run time.
//
// A module is only ever loaded by absolute path: the library's own modules
// from one folder, the running executable's own folder, never the system's
// search path or the current folder; a module the user names (LoadModuleAt)
// from the absolute path given. Tests point that folder elsewhere with SetModuleFolderSeam.
#pragma once

#include <string>

namespace karvel::platform {

// File name of module `base` on this system: base + ".dll" on Windows,
// base + ".so" elsewhere.
std::string ModuleFileName(const char* base);

// Folder that modules are loaded from: the one given to SetModuleFolderSeam,
// else the executable's folder ("" when the system cannot tell).
std::string ModuleFolder();

// Test seam: load modules from `folder` instead of the executable's folder;
// null or "" goes back to the executable's folder. Returns 0, or -1 (and
// changes nothing) for a folder that is not an absolute path.
int SetModuleFolderSeam(const char* folder);
// The folder SetModuleFolderSeam set; "" when none is set.
std::string ModuleFolderSeam();

// Absolute path that LoadModule loads `fileName` from; "" when the name is
// not a plain file name (empty, ".", "..", or holding '/', '\' or ':') or
// the folder is unknown.
std::string ModulePath(const char* fileName);

// Loads the module file `fileName` (a plain name without separators) from
// ModuleFolder(). Returns its handle, or null when the name is not plain,
// the folder is unknown or the system refuses; ModuleError then says why.
void* LoadModule(const char* fileName);

// Loads the module at `path`, an absolute library path (platform/Path.h)
// that the user named: modules of the user's own choice, such as a
// strategy, rather than the library's. Null for a relative path (never
// looked for on the search path or in the current folder) or when the
// system refuses; ModuleError then says why.
void* LoadModuleAt(const char* path);

// Address of exported symbol `name` of `module`; null when there is none.
void* ModuleSymbol(void* module, const char* name);

// Unloads a module from LoadModule; null is ignored.
void FreeModule(void* module);

// The reason the last LoadModule or ModuleSymbol failed; "" when unknown.
std::string ModuleError();

}  // namespace karvel::platform
