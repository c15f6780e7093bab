// The log writer: every diagnostic of the library goes through LogTrace.
//
// Each message is echoed on standard output (one line, ended by CR LF on
// Windows and LF elsewhere; see LogSetEcho for standard error or no echo)
// and, unless "RELEASE"/"WriteLog" is NO, appended as one line to the daily log file
// "<application folder>/logs/YYYYMMDD/<program>.log", which the first message
// of the process creates. A line is
//   category (cut or padded to 16) '|' YYMMDD '|' HH:MM:SS.mmm level-letter '|' text CR LF
// where the category and date columns appear only with a category, the date
// column only with "SYS"/"LogShowDate" YES, and with "SYS"/"LogShowTime" NO
// the time column holds only the level letter. The level letter is a blank
// for levels of 0 or less, otherwise the character 96 + level ('a' for 1);
// a level whose letter would be a zero byte also gives a blank.
//
// Every line is written to the file at once, unbuffered; it is committed to
// disk (flushed and synced) after every line with "SYS"/"LogFileFlushOnEach"
// YES, otherwise at the 21st line or after more than 10 seconds since the
// last commit. The caller's text is never changed.
#pragma once

#include "karvel/Export.h"
#include "karvel/compat/FormatCheck.h"

namespace karvel {

// Command words of LogWrite, given in place of a category.
//   "*OPENLOG": text = path, level 1 starts the file afresh, otherwise it is
//               appended to; 1 opened, -1 a file is already open, -2 it cannot be opened.
//   "*FLUSH":   commits the open file; 0.
//   "*CLOSE":   commits and closes it; later lines are only echoed; 0.
//   "*COPY":    commits it and copies it to "LogCpy.tmp" in the current folder; 0.
// They are recognised without regard to case; other words beginning with
// '*' are ordinary categories.

// Formats the message (at most 9,999 characters; a longer one is cut and the
// cut is announced in a message box) and hands it to LogOutput. Returns what
// LogWrite returns (0 for an ordinary line), the formatter's negative result
// when formatting fails, and 0 without doing anything for an empty text.
KARVEL_API int LogTrace(const char* category, int level, const char* format, ...) KARVEL_PRINTF(3, 4);
// Logs "title: text" under "MessageBox", level 0, then shows the text in a
// message box with the title and an OK button. An empty text does nothing.
KARVEL_API void LogBox(const char* title, const char* format, ...) KARVEL_PRINTF(2, 3);
// At the first message of the process opens the daily log file (see above);
// then echoes the text on standard output and returns LogWrite(category, text, level).
KARVEL_API int LogOutput(const char* category, const char* text, int level);
// Writes one line to the open log file (0; the line is dropped when no file
// is open), or carries out a command word. No echo, no first-message set-up.
KARVEL_API int LogWrite(const char* category, const char* text, int level);
// Where the echo of LogOutput goes. A program that writes its own data to
// standard output sends the echo to standard error or switches it off,
// either with this call or, without a change to its code, with the
// environment variable KARVEL_LOG_ECHO ("stdout", "stderr" or "off", any
// case; read at the first echo; other values leave standard output). The
// call wins over the variable. The log file is written either way.
enum class LogEcho { kStdout, kStderr, kOff };
KARVEL_API void LogSetEcho(LogEcho where);

// Says that a value was cut at a fixed limit: one line under "Limits",
//   "<what> cut at <limit> characters (said once)"
// the first time a cut of that name and limit happens in the process (the
// later ones are not repeated). For the fixed buffers of the library.
KARVEL_API void LogCut(const char* what, long long limit);

// Closes the log file and forgets the first-message set-up and the settings
// it read, as at the start of the process (for tests and for programs that
// start logging afresh), the echo chosen by LogSetEcho and the cuts
// already said.
KARVEL_API void LogReset();

}  // namespace karvel
