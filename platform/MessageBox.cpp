#include "karvel/platform/MessageBox.h"

#include <mutex>
#include <utility>

namespace karvel::platform {
namespace detail {
int RealMessageBox(const char* text, const char* caption, unsigned type);
}

namespace {
std::mutex g_lock;
std::function<int(const char*, const char*, unsigned)> g_box;
}  // namespace

int MessageBox(const char* text, const char* caption, unsigned type) {
  std::function<int(const char*, const char*, unsigned)> box;
  {
    std::lock_guard<std::mutex> g(g_lock);
    // Only the copy needs the lock: the call may wait for an answer, and a seam may itself call
    // SetMessageBoxSeam.
    box = g_box;
  }
  text = text ? text : "";
  caption = caption ? caption : "";
  return box ? box(text, caption, type) : detail::RealMessageBox(text, caption, type);
}

void SetMessageBoxSeam(std::function<int(const char*, const char*, unsigned)> box) {
  std::lock_guard<std::mutex> g(g_lock);
  g_box = std::move(box);
}

}  // namespace karvel::platform
