#include "karvel/platform/MessageBox.h"

#include <mutex>
#include <utility>

// The system's side of this file.
#if defined(_WIN32)
#include "win32/MessageBox.inc"
#else
#include "posix/MessageBox.inc"
#endif

namespace karvel::platform {
namespace {
std::mutex g_lock;
std::function<int(const char*, const char*, unsigned)> g_box;
}  // namespace

int MessageBox(const char* text, const char* caption, unsigned type) {
  std::function<int(const char*, const char*, unsigned)> box;
  {
    std::lock_guard<std::mutex> g(g_lock);
    box = g_box;
  }
  text = text ? text : "";
  caption = caption ? caption : "";
  return box ? box(text, caption, type) : detail::RealMessageBox(text, caption, type);
}

std::function<int(const char*, const char*, unsigned)> SetMessageBoxSeam(
    std::function<int(const char*, const char*, unsigned)> box) {
  std::lock_guard<std::mutex> g(g_lock);
  return std::exchange(g_box, std::move(box));
}

}  // namespace karvel::platform
