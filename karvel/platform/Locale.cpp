#include "karvel/platform/Locale.h"

#include <utility>

#include "karvel/platform/detail/SeamHolder.h"

// The system's side of this file.
#if defined(_WIN32)
#include "win32/Locale.inc"
#else
#include "posix/Locale.inc"
#endif

namespace karvel::platform {
namespace {
detail::SeamHolder<std::function<int(std::string&)>>& Seam() {
  static detail::SeamHolder<std::function<int(std::string&)>> seam;
  return seam;
}
}  // namespace

int ShortDateFormat(std::string& format) {
  const auto seam = Seam().Get();
  return seam ? seam(format) : detail::RealShortDateFormat(format);
}

std::function<int(std::string&)> SetShortDateFormatSeam(std::function<int(std::string&)> seam) {
  return Seam().Set(std::move(seam));
}

}  // namespace karvel::platform
