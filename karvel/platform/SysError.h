// The calling thread's last system error and the system's text for a code.
#pragma once

#include <string>

namespace karvel::platform {

// errno on POSIX systems, GetLastError on Windows.
int LastError();
void SetLastError(int code);

// The system's message for `code`, as the system words it; "" when it has none.
std::string SystemMessage(int code);

// The code the system gives for a refused access (EACCES, ERROR_ACCESS_DENIED).
int AccessDeniedCode();

// The code the system gives for a name that is taken (EEXIST, ERROR_FILE_EXISTS).
int AlreadyExistsCode();

}  // namespace karvel::platform
