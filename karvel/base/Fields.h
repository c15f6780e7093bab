// Fields of a text cut by a separator character.
//
// Field numbers count from 1; a negative number counts from the end (-1 is
// the last field); 99 is the last field and -99 the first (with fewer than
// 99 fields). With a blank as separator, leading blanks are skipped and a run
// of blanks separates once. A null text has no fields.
#pragma once

#include "karvel/Export.h"

namespace karvel {

// Copies fields `first` to `last` (a `last` of 0 means `first`) with the
// separators between them into `out`, at most `size` - 1 characters, and
// drops one final separator. Returns the copied length; 0 when `first` lies
// beyond the fields (or the text is empty); -1 for a reversed range, before or
// after negative numbers are resolved. A `first` of 0 starts at field 1 and
// is never reversed. `out` is emptied first; with a null `out` or a `size`
// of 0 or less nothing is written and a range that exists gives 0.
KARVEL_API int strfld(const char* text, char sep, int first, int last, char* out, int size);

// Number of fields: 0 for an empty text or one of blanks only. Leading
// blanks and, for a separator other than the blank, trailing blanks do not count.
KARVEL_API int FieldCount(const char* text, char sep);

// atoi of field `n` (out-of-range values held at the int limits); 0 when it is empty or missing.
KARVEL_API int FieldInt(const char* text, char sep, int n);

// atof of field `n`; 0 when it is empty or missing.
KARVEL_API double FieldDouble(const char* text, char sep, int n);

}  // namespace karvel
