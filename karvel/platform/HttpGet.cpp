#include "karvel/platform/HttpGet.h"

#include <mutex>
#include <utility>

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
struct SeamState {
  std::mutex lock;
  HttpGetSeam get;
};
SeamState& TheSeam() {
  static SeamState s;
  return s;
}
}  // namespace

HttpGetSeam SetHttpGetSeam(HttpGetSeam get) {
  auto& s = TheSeam();
  std::lock_guard<std::mutex> g(s.lock);
  return std::exchange(s.get, std::move(get));
}

namespace detail {
bool SeamGet(const char* url, std::size_t maxBytes, std::string& body, int& rc) {
  HttpGetSeam get;
  {
    auto& s = TheSeam();
    std::lock_guard<std::mutex> g(s.lock);
    get = s.get;
  }
  if (!get) return false;
  rc = get(url, body);
  if (body.size() > maxBytes) body.resize(maxBytes);
  return true;
}
}  // namespace detail

}  // namespace karvel::platform
