// CRarUnpacker on the input as the archive, through the build's own
// unpacking module (option bit 1, ArchiveBox.h: the store-only one). Properties:
// nothing is written outside the destination, and a failed unpack says
// why and leaves the destination empty and nothing beside it.
#include <cstdint>
#include <string>

#include "ArchiveBox.h"
#include "FuzzSupport.h"
#include "karvel/archive/CRarUnpacker.h"
#include "karvel/platform/DynLib.h"
#include "karvel/text/CTxt.h"

namespace {

// The fuzzer keeps coverage counters inside loaded modules: they must never
// be unloaded, so each is held loaded here for the whole run.
void KeepModulesLoaded() {
  static const bool done = [] {
    for (const char* folder : {KARVEL_MODULE_DIR, KARVEL_STORE_MODULE_DIR}) {
      karvel::platform::SetModuleFolderSeam(folder);
      karvel::fuzz::Check(karvel::platform::LoadModule(karvel::platform::ModuleFileName("nvxzip").c_str()) != nullptr,
                          "an unpacking module did not load: build the nvxzip targets first");
    }
    karvel::platform::SetModuleFolderSeam(nullptr);
    return true;
  }();
  (void)done;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  KeepModulesLoaded();
  const karvel::fuzz::ArchiveInput in(data, size);
  const bool store = in.options & 1;
  const karvel::fuzz::ArchiveBox box(in.archive);
  karvel::platform::SetModuleFolderSeam(store ? KARVEL_STORE_MODULE_DIR : KARVEL_MODULE_DIR);
  karvel::CRarUnpacker u;
  karvel::fuzz::Check(u.SetDestination(box.dest().c_str()) == 0, "SetDestination refused an existing folder");
  karvel::CTxt err;
  const int rc = u.Unpack(box.archive().c_str(), err);
  karvel::platform::SetModuleFolderSeam(nullptr);
  if (rc == 0) {
    box.CheckContained();
  } else {
    karvel::fuzz::Check(err.IsFilled() == 1, "a failed unpack gave no reason");
    box.CheckUntouched();
  }
  return 0;
}
