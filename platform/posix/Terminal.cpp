/*
 * Tells whether standard error, descriptor 2, is a terminal.
 */
#include "karvel/platform/Terminal.h"

#include <unistd.h>

namespace karvel::platform::detail {

bool RealStderrIsTerminal() { return ::isatty(2) == 1; }

}  // namespace karvel::platform::detail
