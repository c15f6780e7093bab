// Showing a file to the user: in the text editor ("SYS"/"EDITOR") or in the
// web browser ("INTERNET"/"Browser").
#pragma once

#include <string>
#include <vector>

#include "karvel/Export.h"

namespace karvel {

// The argument vector that opens `file` in the editor: the words of
// "SYS"/"EDITOR" (default NOTEPAD on Windows, the desktop's opener elsewhere;
// the key is written back so it is present afterwards), then the file in the
// system's form as one argument, whatever it holds.
KARVEL_API std::vector<std::string> EditorArguments(const char* file);

// The browser command made from the desktop's registered open command for
// http addresses: its blank-separated words without the address placeholders
// ("%1", "\"%1\"") and without a word agreeing with "http:" over the shorter
// length, backslashes turned into '/', each word followed by one blank.
KARVEL_API std::string BrowserCommandFrom(const char* registered);

// Starts the browser of "INTERNET"/"Browser" (refreshed from the desktop's
// registration when there is one; the desktop's opener when it is empty on
// POSIX systems) on `target`, which is passed as one argument. Only http:,
// https: and file: addresses and plain paths are opened. 0 when started
// (after its end when `wait` is 1); -1 when it cannot be started (shown in a
// message box titled "View Error"); -2 for a target of another kind, or one
// beginning with '-'.
KARVEL_API int OpenWithBrowser(const char* target, int wait);

}  // namespace karvel
