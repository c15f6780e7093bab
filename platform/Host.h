// Facts about the machine and the running program.
#pragma once

#include <string>

namespace karvel::platform {

// The machine's host name; "" when the system cannot give one.
std::string HostName();

// Full path of the running executable in the system's form; "" when unknown.
std::string ExecutablePath();

// The id of the running process.
int ProcessId();

}  // namespace karvel::platform
