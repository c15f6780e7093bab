#include "karvel/platform/Memory.h"

#include <atomic>
#include <cstdlib>

namespace karvel::platform {
namespace detail {
void* RawTaskAlloc(std::size_t size);
void* RawTaskRealloc(void* p, std::size_t size);
void RawTaskFree(void* p);
}  // namespace detail

namespace {
std::atomic<long> g_failCountdown{0};
std::atomic<bool> g_failSticky{false};

bool InjectedFailure() {
  long left = g_failCountdown.load(std::memory_order_relaxed);
  if (left <= 0) return false;
  if (left == 1) {
    // Sticky mode leaves the count at 1, so later calls fail too. With nth = 3, two calls pass (3
    // to 2, 2 to 1) and the third fails.
    if (!g_failSticky.load(std::memory_order_relaxed)) g_failCountdown.store(0);
    return true;
  }
  g_failCountdown.store(left - 1);
  return false;
}
}  // namespace

void FailAllocation(long nth, bool sticky) {
  g_failSticky.store(sticky);
  g_failCountdown.store(nth < 0 ? 0 : nth);
}

void* TaskAlloc(std::size_t size) {
  if (InjectedFailure()) return nullptr;
  return detail::RawTaskAlloc(size == 0 ? 1 : size);
}

void* TaskRealloc(void* p, std::size_t size) {
  if (InjectedFailure()) return nullptr;
  return detail::RawTaskRealloc(p, size == 0 ? 1 : size);
}

void TaskFree(void* p) {
  if (p) detail::RawTaskFree(p);
}

void* HeapAlloc(std::size_t size) {
  if (InjectedFailure()) return nullptr;
  return std::malloc(size == 0 ? 1 : size);
}

void* HeapRealloc(void* p, std::size_t size) {
  if (InjectedFailure()) return nullptr;
  // A size of 0 could make realloc free the block and return null, which the caller would take for
  // a failure with `p` intact.
  return std::realloc(p, size == 0 ? 1 : size);
}

void HeapFree(void* p) { std::free(p); }

}  // namespace karvel::platform
