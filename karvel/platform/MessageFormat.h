// The system message formatter for strings with numbered inserts.
//
// Inserts are %1 ... %99, each optionally with a printf conversion between
// exclamation marks (%2!d!; the default is !s!). %0 ends the output, %n is
// a line break (CR LF), %% %. %! and "% " stand for the character itself.
// Arguments are taken from `args` in the order of their numbers; an argument
// number that no insert names is taken as a pointer. Conversions that take
// a width or precision from the arguments ('*') are not supported.
#pragma once

#include <cstdarg>
#include <string>

namespace karvel::platform {

// Formats `fmt` into `out`. Returns false (and leaves `out` empty) when the
// format is malformed or the result is empty, as the system formatter does.
bool FormatInserts(const char* fmt, va_list args, std::string& out);

}  // namespace karvel::platform
