// Facts about the machine and the running process (the executable's path is
// in ExePath.h).
#pragma once

#include <string>

namespace karvel::platform {

// The machine's host name; "" when the system cannot give one.
std::string HostName();

// The id of the running process.
int ProcessId();

}  // namespace karvel::platform
