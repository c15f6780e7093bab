#include "karvel/platform/HttpGet.h"

#include <utility>

#include "karvel/platform/detail/SeamHolder.h"

namespace karvel::platform::detail {
// True when the seam is set and answered the read (its result in `rc`).
bool SeamGet(const char* url, std::size_t maxBytes, std::string& body, int& rc);
}  // namespace karvel::platform::detail

// The system's side of this file.
#if defined(_WIN32)
#include "win32/HttpGet.inc"
#else
#include "posix/HttpGet.inc"
#endif

namespace karvel::platform {
namespace {
detail::SeamHolder<HttpGetSeam>& TheSeam() {
  static detail::SeamHolder<HttpGetSeam> seam;
  return seam;
}
}  // namespace

HttpGetSeam SetHttpGetSeam(HttpGetSeam get) { return TheSeam().Set(std::move(get)); }

namespace detail {
bool SeamGet(const char* url, std::size_t maxBytes, std::string& body, int& rc) {
  const HttpGetSeam get = TheSeam().Get();
  if (!get) return false;
  rc = get(url, body);
  if (body.size() > maxBytes) body.resize(maxBytes);
  return true;
}
}  // namespace detail

}  // namespace karvel::platform
