#include "karvel/platform/MessageBox.h"

#include <utility>

#include "karvel/platform/detail/SeamHolder.h"

// The system's side of this file.
#if defined(_WIN32)
#include "win32/MessageBox.inc"
#else
#include "posix/MessageBox.inc"
#endif

namespace karvel::platform {
namespace {
using BoxSeam = std::function<int(const char*, const char*, unsigned)>;
detail::SeamHolder<BoxSeam>& Seam() {
  static detail::SeamHolder<BoxSeam> seam;
  return seam;
}
}  // namespace

int MessageBox(const char* text, const char* caption, unsigned type) {
  const auto box = Seam().Get();
  text = text ? text : "";
  caption = caption ? caption : "";
  return box ? box(text, caption, type) : detail::RealMessageBox(text, caption, type);
}

std::function<int(const char*, const char*, unsigned)> SetMessageBoxSeam(
    std::function<int(const char*, const char*, unsigned)> box) {
  return Seam().Set(std::move(box));
}

}  // namespace karvel::platform
