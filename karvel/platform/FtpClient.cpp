#include "karvel/platform/FtpClient.h"

#include <mutex>
#include <utility>

namespace karvel::platform {
namespace {
struct ResolveHook {
  std::mutex lock;
  ResolveSeam seam;
};
ResolveHook& TheHook() {
  static ResolveHook h;
  return h;
}
}  // namespace

int ResolveIPv4(const char* host, unsigned char addr[4]) {
  ResolveSeam seam;
  {
    auto& h = TheHook();
    std::lock_guard<std::mutex> g(h.lock);
    seam = h.seam;
  }
  if (!host || !*host) return -1;
  return seam ? seam(host, addr) : detail::SystemResolveIPv4(host, addr);
}

ResolveSeam SetResolveSeam(ResolveSeam seam) {
  auto& h = TheHook();
  std::lock_guard<std::mutex> g(h.lock);
  return std::exchange(h.seam, std::move(seam));
}

}  // namespace karvel::platform
