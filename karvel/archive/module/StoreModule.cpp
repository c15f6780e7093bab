// The store-only module: archives are opened with the project's own reader
// of stored RAR 5 archives alone.
#include "karvel/archive/module/ModuleReader.h"

namespace karvel::module {

std::unique_ptr<ModuleReader> OpenReader(const std::filesystem::path& path, int& result, unsigned& flags) {
  return OpenStoreReader(path, result, flags);
}

}  // namespace karvel::module
