#include "karvel/platform/Locale.h"

#include <mutex>
#include <utility>

namespace karvel::platform {
namespace detail {
int RealShortDateFormat(std::string& format);
}  // namespace detail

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
    // The copy is called after unlocking, so a slow seam cannot hold up SetShortDateFormatSeam.
    seam = Seam();
  }
  return seam ? seam(format) : detail::RealShortDateFormat(format);
}

void SetShortDateFormatSeam(std::function<int(std::string&)> seam) {
  std::lock_guard<std::mutex> g(g_lock);
  Seam() = std::move(seam);
}

}  // namespace karvel::platform
