#include "karvel/platform/Memory.h"

#include <atomic>
#include <cstdlib>

// The system's side of this file.
#if defined(_WIN32)
#include "win32/Memory.inc"
#else
#include "posix/Memory.inc"
#endif

namespace karvel::platform {
namespace {
std::atomic<long> g_failCountdown{0};
std::atomic<bool> g_failSticky{false};

bool InjectedFailure() {
  long left = g_failCountdown.load(std::memory_order_relaxed);
  if (left <= 0) return false;
  if (left == 1) {
    if (!g_failSticky.load(std::memory_order_relaxed)) g_failCountdown.store(0);
    return true;
  }
  g_failCountdown.store(left - 1);
  return false;
}
}  // namespace

AllocationFailure FailAllocation(long nth, bool sticky) {
  AllocationFailure before;
  before.sticky = g_failSticky.exchange(sticky);
  before.nth = g_failCountdown.exchange(nth < 0 ? 0 : nth);
  return before;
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
  return std::realloc(p, size == 0 ? 1 : size);
}

void HeapFree(void* p) { std::free(p); }

void* LargeAlloc(std::size_t size) {
  if (InjectedFailure()) return nullptr;
  return detail::RawLargeAlloc(size == 0 ? 1 : size);
}

void LargeFree(void* p) {
  if (p) detail::RawLargeFree(p);
}

void AdviseFill(void* p, std::size_t size) {
  constexpr std::size_t kLargeBlock = std::size_t{4} << 20;
  if (p && size >= kLargeBlock) detail::AdviseLargePages(p, size, true);
}

}  // namespace karvel::platform
