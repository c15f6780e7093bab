// Both unpacking modules through their exported C interface, on the input
// as the archive (its option byte, ArchiveBox.h, picks the module and the
// operation: list, test or extract). Properties: nothing is written outside the
// destination, links stay inside it, and an entry whose extraction failed
// leaves no file behind.
#include <cstdint>
#include <memory>
#include <string>

#include "ArchiveBox.h"
#include "FuzzSupport.h"
#include "karvel/archive/CRarLib.h"
#include "karvel/archive/RarDll.h"
#include "karvel/platform/DynLib.h"

namespace {

using karvel::RARCloseArchiveFn;
using karvel::RAROpenArchiveExFn;
using karvel::RARProcessFileFn;
using karvel::RARReadHeaderExFn;

struct Module {
  // The folder seam is set just for the name lookup and the load, then cleared. Both modules are
  // asked for under the same name, "nvxzip", so the folder alone decides which one is loaded. The
  // handle has to be there before the four Get calls look up their symbols in it.
  explicit Module(const char* folder) {
    karvel::platform::SetModuleFolderSeam(folder);
    handle = karvel::platform::LoadModule(karvel::platform::ModuleFileName("nvxzip").c_str());
    karvel::platform::SetModuleFolderSeam(nullptr);
    karvel::fuzz::Check(handle != nullptr, "an unpacking module did not load: build the nvxzip targets first");
    open = Get<RAROpenArchiveExFn>("RAROpenArchiveEx");
    close = Get<RARCloseArchiveFn>("RARCloseArchive");
    header = Get<RARReadHeaderExFn>("RARReadHeaderEx");
    process = Get<RARProcessFileFn>("RARProcessFile");
    karvel::fuzz::Check(open && close && header && process, "an unpacking module lacks an entry point");
  }
  template <typename Fn>
  Fn Get(const char* name) {
    return reinterpret_cast<Fn>(karvel::platform::ModuleSymbol(handle, name));
  }
  void* handle = nullptr;
  RAROpenArchiveExFn open = nullptr;
  RARCloseArchiveFn close = nullptr;
  RARReadHeaderExFn header = nullptr;
  RARProcessFileFn process = nullptr;
};

Module& TheModule(bool store) {
  // Function-local statics load on the first call and stay for the whole run, so later inputs pay
  // no loading cost. Both are constructed whichever one is asked for, so a missing module stops
  // the run at the first input.
  static Module full(KARVEL_MODULE_DIR);
  static Module own(KARVEL_STORE_MODULE_DIR);
  return store ? own : full;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const karvel::fuzz::ArchiveInput in(data, size);
  const std::uint8_t pick = in.options;
  Module& m = TheModule(pick & 1);
  const bool listing = pick & 2;
  // Bits 1 and 2 are independent: with options 5 the store module opens the archive in extract
  // mode but only tests its entries, and with options 2 the full module opens it for listing and
  // is still asked to extract.
  const int operation = (pick & 4) ? RAR_TEST : RAR_EXTRACT;
  const karvel::fuzz::ArchiveBox box(in.archive);

  std::string name = box.archive();
  // Value initialisation zeroes the fields that are not set below. ArcName points into name, so
  // that string has to outlive the open call.
  RAROpenArchiveDataEx od{};
  od.ArcName = name.data();
  od.OpenMode = listing ? RAR_OM_LIST : RAR_OM_EXTRACT;
  void* h = m.open(&od);
  // Input that is no archive ends here as a normal result: there is no handle to close, and the
  // box must be as it was.
  if (!h) {
    box.CheckUntouched();
    return 0;
  }
  std::string dest = box.dest();
  auto hd = std::make_unique<RARHeaderDataEx>();
  // The limit bounds the time one input can take. Any result but success ends the loop, the end of
  // the archive as well as a broken header.
  for (int n = 0; n < 10000 && m.header(h, hd.get()) == ERAR_SUCCESS; ++n) {
    // Taken anew before each entry, so files that earlier entries extracted do not count against
    // one that fails.
    const auto files = box.Files();
    const int rc = m.process(h, operation, dest.data(), nullptr);
    if (rc != ERAR_SUCCESS) karvel::fuzz::Check(box.Files() == files, "an entry that failed left a file behind");
  }
  // Closing comes before the containment check, so that whatever the module does on closing is
  // covered too.
  m.close(h);
  box.CheckContained();
  return 0;
}
