// Helpers on plain zero-terminated paths: folder chains, slash normalisation,
// file copy, line reading from an open file. Both '/' and '\' separate
// folders; a doubled backslash (as at the start of a network path) is never
// taken for a separator. All report by their result; none logs or shows a message.
#pragma once

#include <cstdio>

#include "karvel/Export.h"

namespace karvel {

class CString;

// Creates every folder along `path`: at each separator the text before it,
// then (unless `parentsOnly`) the whole path. 0 when the last creation made
// the folder or found it there, -1 when it failed or the path is null.
// On POSIX systems the folder a drive-letter path resolves under is made
// first when it is missing (platform/Path.h).
KARVEL_API int MakeDirs(const char* path, int parentsOnly);

// In place: every single backslash becomes '/', a doubled one stays; then
// trailing separators go, though a text of separators alone keeps its first.
KARVEL_API void MakePathSlash(char* path);

// Copies the bytes of `src` to `dst` by a save (platform/ReplacementFile.h):
// `dst` holds its old contents until the copy is whole, a link there stays
// a link, a device there is written. 0 on success (also when both name the
// same file); -1 no source; -2 a folder or a read-only file is where the
// destination goes; -3 no copy buffer; -4 the source cannot be opened or read; -5 the destination cannot
// be opened; -6 a write (or closing the destination) failed; -7 the
// destination is missing afterwards.
KARVEL_API int CopyFileData(const char* src, const char* dst);

// Reads one line (LF, CR LF or a lone CR ends it) from `file` into `out`,
// keeping at most `size` - 1 characters and dropping the rest of the line
// (the cut is said once, see LogCut).
// Its length; -1 at the end of the file or on an error, with a last line that
// has no line end stored in `out`.
KARVEL_API int ReadFileLine(char* out, int size, std::FILE* file);

// Reads up to `size` bytes from descriptor `fd`; the count read, 0 at the end
// of the file or on an error.
KARVEL_API int ReadBlock(int fd, void* buf, int size);

// One part of `path` into `out`, split as core/PathParts.h says: 0 drive,
// 1 folder, 2 name, 3 extension without its dot, 4 drive and folder, 5 name
// and extension, 6 drive, folder and name; any other part gives an empty
// text. Returns the length of `out`.
KARVEL_API int SplitPathPart(const char* path, int part, CString& out);

}  // namespace karvel
