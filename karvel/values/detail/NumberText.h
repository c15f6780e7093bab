// Number texts of the typed values and their table files.
//
// Every number is formatted with std::to_chars, never through the C runtime's
// printf family: the digits do not depend on the locale, and the Linux and
// the Windows builds write exactly the same characters. The forms match the
// printf conversions named beside each function.
#pragma once

#include <cstdint>
#include <string>

namespace karvel::detail {

// "%.*f" of `v` (a negative number of decimals gives six, as in printf; at
// most 60); "nan", "-nan" never: a NaN is
// written "nan", infinities "inf" and "-inf".
void AppendFixed(std::string& out, double v, int decimals);
// "%.4f" of `v` without trailing fraction zeros and without a bare point
// ("2.5000" -> "2.5", "3.0000" -> "3").
void AppendShortFloat(std::string& out, double v);
// "%d", "%u" and "%lld".
void AppendInt(std::string& out, std::int32_t v);
void AppendUnsigned(std::string& out, std::uint32_t v);
void AppendInt64(std::string& out, std::int64_t v);

}  // namespace karvel::detail
