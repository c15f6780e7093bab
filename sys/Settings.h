// Settings file access and machine identity.
// (Interface fixed here; the settings engine itself is being completed.)
//
// Every access function takes an optional file path; null means the settings
// file of the program. Each typed read of a missing key writes its default.
#pragma once

namespace karvel {

// Reads section/key into `out` (at most `size` bytes with the terminator),
// or `def` when the key is missing; returns the number of characters.
int ReadIniText(const char* section, const char* key, const char* def, char* out, int size,
                const char* file = nullptr);
// 1 for "YES"/"TRUE" in any case, else 0; `def` when missing.
int ReadIniYesNo(const char* section, const char* key, int def, const char* file = nullptr);
// The integer value; `def` when missing.
int ReadIniInt(const char* section, const char* key, int def, const char* file = nullptr);
// Writes the value. Returns 0, or a negative result when it cannot be written.
int WriteIniString(const char* section, const char* key, const char* value, const char* file = nullptr);

}  // namespace karvel
