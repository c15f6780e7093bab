// The command-line option scanner. Its state (the argument and letter being
// scanned, `optarg`, the digit pass) is process-wide: scan one argument
// vector at a time, from one thread.
#pragma once

#include "karvel/Export.h"

namespace karvel {

// The argument of the option getopt returned last; null for an option without one.
extern KARVEL_API char* optarg;

// Returns the next option letter of `argv`, -1 at the end of the options
// (an argument that does not begin with '-', a lone "-", or "--", which is
// skipped), '?' for a letter not in `options` or an option whose argument is
// missing (both reported on standard error; the scan moves past them).
// A letter followed by ':' or '!' in `options` takes an argument: the rest of
// its argument, else the next argument. When `options` begins with '*', the
// first such call rewrites every argument that begins with '-' and a digit in
// place, each digit after the '-' becoming '*', so each digit comes back as
// the option '*'.
KARVEL_API int getopt(int argc, char** argv, char* options);

// Index in argv of the argument the scanner reads next (after -1: the first operand).
KARVEL_API int GetOptIndex();

// Starts a new scan: next argument 1, no optarg, and the digit pass not yet done.
KARVEL_API void ResetGetOpt();

}  // namespace karvel
