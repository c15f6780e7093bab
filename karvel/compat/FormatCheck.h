// The compiler's check of printf-style format texts against their arguments.
//
// KARVEL_PRINTF(f, a) marks a function whose parameter `f` (counted from 1,
// `this` included for members) is a printf format and whose arguments start
// at parameter `a` (0 for a va_list). MinGW builds use the C99 printf of the
// MinGW runtime, so GCC's check follows its rules there, not the old C
// runtime's; clang knows no gnu_printf and checks plain printf formats.
#pragma once

#if defined(__MINGW32__) && !defined(__clang__)
#define KARVEL_PRINTF(f, a) __attribute__((format(gnu_printf, f, a)))
#elif defined(__GNUC__) || defined(__clang__)
#define KARVEL_PRINTF(f, a) __attribute__((format(printf, f, a)))
#else
#define KARVEL_PRINTF(f, a)
#endif
