// KARVEL_API marks the library's interface: the classes and functions of
// the public headers. Building the Windows DLL exports them (and nothing
// else: internal code and the test seams stay inside it); a program that
// uses the DLL defines KARVEL_DLL to import them (the CMake target of the
// DLL does it for its users). The static library and every other system
// need no mark.
#pragma once

#if defined(_WIN32) && defined(KARVEL_BUILDING_LIBRARY)
#define KARVEL_API __declspec(dllexport)
#elif defined(_WIN32) && defined(KARVEL_DLL)
#define KARVEL_API __declspec(dllimport)
#else
#define KARVEL_API
#endif
