// The companion that shows progress. On Windows it is the dialog window of
// the companion program "ShowProgress.exe": a top-level window whose title,
// upper-cased, begins with "SHOWPROGRESS" and whose class is "#32770"; its
// control 1004 receives the text, WM_COMMAND 1002 refreshes it and 1003
// closes it. On POSIX systems it is the status line of the terminal on
// standard error (see Terminal.h), which is there or not and never started.
#pragma once

#include <string>
#include <vector>

namespace karvel::platform {

using CompanionHandle = void*;

// False when progress cannot be shown at all (no terminal on POSIX systems).
bool CompanionPossible();
// True when a missing companion is to be started as a program.
bool CompanionIsProgram();
// Every companion window now shown, first match first.
std::vector<CompanionHandle> FindCompanions();
// Puts `text` into the companion and has it refresh.
void ShowCompanionText(CompanionHandle h, const std::string& text);
// Sends the close command.
void CloseCompanion(CompanionHandle h);
// True while the companion is visible.
bool CompanionVisible(CompanionHandle h);

}  // namespace karvel::platform
