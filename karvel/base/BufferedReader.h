// The buffered line reader: reads a whole text file through one large memory
// buffer (300,000 bytes, or the size in the environment variable BGETLRAM,
// at least 1,010). One reader per process, on one thread.
//
// Lines end at LF, a zero byte or the end of the data; CR is skipped; a
// Ctrl-Z (26) ends the line, and ends the data when it comes first in a line.
#pragma once

#include "karvel/Export.h"

namespace karvel {

// Opens a file for reading: 1 opened; 0 for a null or empty path or a file
// that cannot be opened; -2 when no buffer can be had. A file still open
// is closed first; the buffer is kept from the last file when there is one.
KARVEL_API int BGetOpen(const char* path);
// The next line into `out` (at most `size` - 1 characters; the rest of a
// longer line is dropped, the cut said once, see LogCut): its length (0 for an empty line), or -1 at the
// end of the data.
KARVEL_API int BGetLine(char* out, int size);
// Makes the caller's block the reader's whole data (it stays the caller's):
// 0; -1 for null data; -2 for a size of 0 or less. A buffer of the reader's
// own is freed first, and an open file closed.
KARVEL_API int BGetAttach(char* data, int size);
// Forgets an attached block without freeing it; clears all sizes and positions.
KARVEL_API void BGetDetach();
// Closes the reader's file and keeps the buffer; returns 0.
KARVEL_API int BGetCloseFile();
// Closes the file and frees the buffer.
KARVEL_API void BGetClose();

}  // namespace karvel
