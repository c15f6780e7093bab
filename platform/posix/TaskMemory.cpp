#include <cstdlib>

namespace karvel::platform::detail {
// The C heap is one allocator for the whole process on POSIX systems.
void* RawTaskAlloc(std::size_t size) { return std::malloc(size); }
void* RawTaskRealloc(void* p, std::size_t size) { return std::realloc(p, size); }
void RawTaskFree(void* p) { std::free(p); }
}  // namespace karvel::platform::detail
