// What the tests need to know about the build they run in. A test that
// checks a POSIX-only behaviour skips on Windows, saying why; the Windows
// build's own form of that behaviour has a test of its own where it has one.
#pragma once

#include <gtest/gtest.h>

namespace karvel::test {

#if defined(_WIN32)
inline constexpr bool kWindows = true;
#else
inline constexpr bool kWindows = false;
#endif

}  // namespace karvel::test

// Skips the rest of the test on the Windows build with `why` as the reason.
#define KARVEL_POSIX_ONLY(why)                                           \
  do {                                                                   \
    if (::karvel::test::kWindows) GTEST_SKIP() << "POSIX only: " << why; \
  } while (0)

// Skips the rest of the test on other builds than Windows with `why` as the reason.
#define KARVEL_WINDOWS_ONLY(why)                                            \
  do {                                                                      \
    if (!::karvel::test::kWindows) GTEST_SKIP() << "Windows only: " << why; \
  } while (0)
