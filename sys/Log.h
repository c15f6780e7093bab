// The log writer: every diagnostic of the library goes through LogTrace.
// (Interface fixed here; the writer itself is being completed.)
#pragma once

namespace karvel {

// Formats the message and logs it under `category` with `level`. Returns what
// LogWrite returns (0 for an ordinary line), a negative result when the
// formatting fails, and 0 without doing anything for an empty text.
int LogTrace(const char* category, int level, const char* format, ...);
// Logs "title: text" under "MessageBox" and shows the text in a message box.
void LogBox(const char* title, const char* format, ...);

}  // namespace karvel
