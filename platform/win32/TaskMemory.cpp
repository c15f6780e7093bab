/*
 * Forwards to the COM task allocator; a block obtained here has to be released with RawTaskFree,
 * not with free or delete.
 */
#include <windows.h>
#include <objbase.h>

#include <cstddef>

namespace karvel::platform::detail {
void* RawTaskAlloc(std::size_t size) { return CoTaskMemAlloc(size); }
void* RawTaskRealloc(void* p, std::size_t size) { return CoTaskMemRealloc(p, size); }
void RawTaskFree(void* p) { CoTaskMemFree(p); }
}  // namespace karvel::platform::detail
