// The process environment. Tests set variables through SetEnv rather than
// the C runtime so that every platform sees the same calls.
#pragma once

#include <optional>
#include <string>

namespace karvel::platform {

// The variable's value, or nothing when it is not set.
std::optional<std::string> GetEnv(const char* name);
// Sets (or, with a null value, removes) a variable. Returns 0 or -1.
int SetEnv(const char* name, const char* value);

}  // namespace karvel::platform
