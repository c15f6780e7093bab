// Small helpers on zero-terminated texts and numbers. Letters are compared
// by upper-casing ASCII letters; bytes of 128 and up are compared as they are.
// A null text is handled by every helper (see each result).
#pragma once

#include <cstdint>

#include "karvel/Export.h"

namespace karvel {

// Case-insensitive comparison: 3 when either text is null; 0 when both are
// empty; 1 when the texts differ at a letter both have. When one has ended
// without a difference: mode 1 (equality) gives 0 if both ended together,
// else 2; mode 2 (`a` a prefix of `b`) gives 2 when `a` still has letters,
// else 0; any other mode gives 0.
KARVEL_API int CompareText(const char* a, const char* b, int mode);

// Index of the first case-insensitive occurrence of `part` in `text`; 0 for
// an empty `part`; -1 when there is none or either is null. The two are the same.
KARVEL_API int FindNoCase(const char* text, const char* part);
KARVEL_API int SearchNoCase(const char* text, const char* part);

// Index of `ch` in `set`; -1 when it is not there, for a null `set` and for `ch` 0.
KARVEL_API int IndexOfChar(char ch, const char* set);

// Removes blanks and tabs at both ends in place; returns the new length (0 for null).
KARVEL_API int TrimBlanks(char* text);

// Removes blanks, tabs, double and single quotes and `ch` at both ends in
// place; returns the new length (0 for null).
KARVEL_API int TrimQuotes(char* text, char ch);

// Removes trailing zeros of a number text with a decimal point, in place, and
// returns the new length. With `all` not 0 every trailing '0' goes and then
// a trailing '.' ("2.500" -> "2.5", "3.000" -> "3"); with `all` 0 only zeros
// that directly follow the point go, with the point ("1.000" -> "1", "1.50"
// stays). A text without a point is left as it is ("100" stays).
KARVEL_API int StripZeros(char* text, int all);

// Value of the leading characters of `text` that belong to
// "0123456789ABCDEFabcdef " read as hexadecimal digits, a blank counting as
// 0 ("1F" is 31, "1F " is 496). More than eight digits wrap modulo 2^32.
// 0 for null.
KARVEL_API int HexToInt(const char* text);
// The same on at most 99 such characters with trailing blanks removed first ("1F " is 31).
KARVEL_API int HexToIntTrim(const char* text);

// `x` * `scale` rounded with fractions of 0.49 and more going away from zero;
// 0 for a `scale` of 0 or a non-finite `x`; held at the int64 limits.
KARVEL_API std::int64_t RoundScaled(float x, int scale);

// A count given directly (`value` 0 or more, returned unchanged) or negatively:
// with `divisor` 0, -`value` / (`span` / 3.0) rounded (0.5 up); with `divisor`
// 1 or more, -(`value` / `divisor`); with a negative `divisor`, 0 when
// `allowZero` is 1, else 1. A negative result becomes 0, and with `allowZero`
// 0 a result below 1 becomes 1. A `span` of 0 or less counts as no count (0).
KARVEL_API int ResolveCount(int value, int divisor, int span, int allowZero);

// Sorts `count` elements of `size` bytes at `base` into ascending order by
// `compare` (negative, 0, positive). Equal elements keep their order.
// Nothing happens for a null `base` or `compare`, a `count` below 2 or a
// `size` of 0. Re-entrant: it keeps no state between calls.
KARVEL_API void SortItems(void* base, int count, unsigned size, int (*compare)(float*, float*));

}  // namespace karvel
