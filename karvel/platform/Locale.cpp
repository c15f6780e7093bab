#include "karvel/platform/Locale.h"

#include <mutex>
#include <utility>

// The system's side of this file.
#if defined(_WIN32)
#include "win32/Locale.inc"
#else
#include "posix/Locale.inc"
#endif

namespace karvel::platform {
namespace {
std::mutex g_lock;
std::function<int(std::string&)>& Seam() {
  static std::function<int(std::string&)> seam;
  return seam;
}
}  // namespace

int ShortDateFormat(std::string& format) {
  std::function<int(std::string&)> seam;
  {
    std::lock_guard<std::mutex> g(g_lock);
    seam = Seam();
  }
  return seam ? seam(format) : detail::RealShortDateFormat(format);
}

std::function<int(std::string&)> SetShortDateFormatSeam(std::function<int(std::string&)> seam) {
  std::lock_guard<std::mutex> g(g_lock);
  return std::exchange(Seam(), std::move(seam));
}

}  // namespace karvel::platform
