// C stdio files of the library: opening by library path, writing with a
// seam that makes writes fail, committing to disk.
//
// Every file writer of the library goes through WriteBytes (or WriteFd) so
// that tests can make a write come back short or fail and check that the
// failure is reported and nothing is lost.
#pragma once

#include <cstddef>
#include <cstdio>

namespace karvel::platform {

// fopen of NativePath(path); null for a null path or on failure (errno set).
std::FILE* OpenFile(const char* path, const char* mode);
// A stream on the open descriptor `fd`, which the stream then owns
// (CloseFile closes both); null on failure, `fd` still the caller's.
std::FILE* OpenStream(int fd, const char* mode);
// fwrite of `n` bytes; returns the number written. Under the seam below the
// bytes beyond the limit are not written and errno is ENOSPC.
std::size_t WriteBytes(std::FILE* f, const void* data, std::size_t n);
// Flushes `f` and forces its data to the disk (SyncFd, FileSystem.h). 0 or -1.
int CommitFile(std::FILE* f);
// fclose; 0 or -1 (a failure to flush the last data counts).
int CloseFile(std::FILE* f);

// Test seam: from now on at most `bytes` more bytes are written through
// WriteBytes and WriteFd (FileSystem.h) in all; a negative value switches the limit off. Returns the
// limit it replaces (-1 none).
long long SetWriteLimitSeam(long long bytes);
// Test seam: the `nth` write from now on (1 = the next one) through
// WriteBytes or WriteFd (FileSystem.h) fails having written nothing, with errno
// ENOSPC; 0 switches it off. Returns the count it replaces (0 none).
long SetWriteFaultSeam(long nth);

namespace detail {
// Counts one write against the fault seam: true when this one must fail.
bool WriteFaultFires();
// How many of `n` bytes the write limit lets through now (all without a
// limit); they count against it.
std::size_t TakeWriteAllowance(std::size_t n);
// The descriptor under a stream.
int StreamFd(std::FILE* f);
}  // namespace detail

}  // namespace karvel::platform
