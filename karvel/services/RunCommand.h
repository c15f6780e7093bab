// Starting programs: every program start of the library goes through RunCommand.
//
// A command may begin with prefix characters, examined once each in this
// order and removed from the front: '^' (the rest is a file to open in the
// editor, see EditorArguments), '<' (wait for the end and return the exit
// code), '#' (full screen, sharing the caller's console), '~' (minimised),
// '@' (sharing the caller's console, not full screen), '!' (the rest is a
// program and its arguments by the Windows command-line rules, started
// directly). Without '!' the rest names a file or folder, which is opened in
// the program the desktop associates with it. Nothing goes through a shell.
#pragma once

#include "karvel/Export.h"

namespace karvel {

// Starts the command. Results: the exit code when waiting (1 when it cannot
// be read); 1 after a start without waiting; -1 when the file or folder of a
// command without '!' does not exist (always shown in a message box); minus
// the system's error code when the program cannot be started (shown in a
// message box only when `showErrors` is 1); on the Windows 95/98/ME family a
// command without '!' goes to OpenWithBrowser and gives its result.
KARVEL_API int RunCommand(const char* command, int showErrors);

// The Windows version as major * 100 + minor (601 for 6.1); 9500 + minor, or
// 9800 for 4.10, on the 95/98/ME family; 0 on systems other than Windows.
KARVEL_API int GetWinVersion();

}  // namespace karvel
