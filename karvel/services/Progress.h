// Progress reporting to the companion: a line of percentage, item number,
// total and an optional message. On Windows the companion is the window of
// the program "ShowProgress.exe", started when it is not running; on POSIX
// systems it is one self-updating line on standard error when that is a
// terminal, and without a terminal progress reporting is switched off.
#pragma once

#include "karvel/Export.h"

namespace karvel {

// Shows item `index` (0-based; shown as `index` + 1) of `total` with the
// optional `text`. The percentage is 50, or for `total` over 1
// (`index` + 1) * 100 / (`total` + 1); a negative percentage closes the
// companion, one below -100 switches reporting off for good. Returns 0 after
// an update, 1 after closing, 99 when reporting is off, -1 when the
// companion's window did not appear.
KARVEL_API int UpdateProgress(const char* text, int index, int total);

// Switches reporting on again, as at the start of the process (for tests).
KARVEL_API void ResetProgress();

}  // namespace karvel
