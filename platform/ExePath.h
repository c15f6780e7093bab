// Where the running executable lives.
#pragma once

#include <string>

namespace karvel::platform {

// Absolute path of the running executable; "" when the system cannot tell.
std::string ExePath();
// Absolute folder of the running executable, without a trailing separator;
// "" when the system cannot tell.
std::string ExeFolder();

}  // namespace karvel::platform
