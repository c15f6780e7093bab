// The calling convention of an unpacking module's entry points.
#pragma once

#if defined(_WIN32)
#define KARVEL_RAR_CALL __stdcall
#else
#define KARVEL_RAR_CALL
#endif
