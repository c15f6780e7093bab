// The module's string table: numbered format strings that CTxt::Format and
// CTxt::FormatMessageA take by number. A program registers its strings at
// start-up; a number without a string reads as missing.
#pragma once

#include "karvel/Export.h"

namespace karvel {

// Registers (or, with null, removes) string `id`. Not thread-safe, like the
// rest of the process-wide set-up.
KARVEL_API void SetModuleString(unsigned id, const char* text);
// The string of `id`, or null when there is none. Valid until it is replaced.
KARVEL_API const char* LoadModuleString(unsigned id);

}  // namespace karvel
