#include "karvel/platform/FtpClient.h"

#include <utility>

#include "karvel/platform/detail/SeamHolder.h"

namespace karvel::platform {
namespace {
detail::SeamHolder<ResolveSeam>& TheHook() {
  static detail::SeamHolder<ResolveSeam> seam;
  return seam;
}
}  // namespace

int ResolveIPv4(const char* host, unsigned char addr[4]) {
  const ResolveSeam seam = TheHook().Get();
  if (!host || !*host) return -1;
  return seam ? seam(host, addr) : detail::SystemResolveIPv4(host, addr);
}

ResolveSeam SetResolveSeam(ResolveSeam seam) { return TheHook().Set(std::move(seam)); }

}  // namespace karvel::platform
