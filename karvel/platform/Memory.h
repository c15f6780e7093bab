// Memory of the library.
//
// Text buffers come from the task allocator, one allocator shared by every
// module of the process (on Windows the COM task allocator, elsewhere the C
// heap). Everything else comes from the ordinary heap through HeapAlloc and
// friends, which is where tests inject allocation failures.
#pragma once

#include <cstddef>

namespace karvel::platform {

// Returns null when the memory cannot be obtained (or an injected failure fires).
void* TaskAlloc(std::size_t size);
// Grows or shrinks a task block, keeping its bytes; null on failure, with
// `p` intact. Accepts a null `p`.
void* TaskRealloc(void* p, std::size_t size);
// Accepts null.
void TaskFree(void* p);

// Ordinary heap. Return null on failure; HeapRealloc leaves `p` intact then.
void* HeapAlloc(std::size_t size);
void* HeapRealloc(void* p, std::size_t size);
void HeapFree(void* p);

// A large block of `size` uninitialised bytes for data that grows with a
// series and is written front to back. On Linux a block of 1 MiB and more
// takes whole huge pages of 2 MiB, backed by transparent huge pages where
// the system offers them (one page fault per 2 MiB in place of 512); smaller
// blocks, and every block elsewhere, come from the ordinary heap. Null on
// failure; free with LargeFree (which accepts null).
void* LargeAlloc(std::size_t size);
void LargeFree(void* p);

// Test seam: the `nth` allocation from now on (1 = the next one) through any
// of the calls above fails, and every one after it while `sticky` is true.
// 0 switches failures off. Returns the setting it replaces (what was left
// of its count).
struct AllocationFailure {
  long nth = 0;
  bool sticky = false;
};
AllocationFailure FailAllocation(long nth, bool sticky = false);

// Tells the system that the heap block at `p` of `size` bytes is about to be
// filled whole: where it maps memory in large pages on request (Linux), it
// is asked to for the whole pages inside a block of 4 MB or more, and to map
// them at once, so that filling the block takes one call and a few hundred
// large pages instead of a page fault per 4 KB. Nothing elsewhere, nor for
// smaller blocks. The block stays an ordinary heap block.
void AdviseFill(void* p, std::size_t size);

}  // namespace karvel::platform
