/*
 * Tells whether standard error, descriptor 2, is attached to a character device such as a console.
 */
#include "karvel/platform/Terminal.h"

#include <io.h>

namespace karvel::platform::detail {

bool RealStderrIsTerminal() { return _isatty(2) != 0; }

}  // namespace karvel::platform::detail
