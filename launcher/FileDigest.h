// Checking files against expected SHA-256 digests before the launcher uses them.
#pragma once

#include <string>

namespace karvel {

// 1 when `text` is exactly 64 hex digits (either case), else 0 (also for null).
int IsSha256Hex(const char* text);

// The digest in a digest file of the form sha256sum writes: one line "<64 hex
// digits>" followed by nothing, or by two blanks (or a blank and '*') and a
// file name. Only the first line counts. Returns the digest in lower case, or
// "" when the file is missing, unreadable or not of that form.
std::string ReadDigestFile(const char* path);

// 1 when the SHA-256 digest of `file` equals `expected` (64 hex digits, either
// case); 0 otherwise, with the reason in `why`. A malformed expected digest or
// an unreadable file never matches. A mismatch reads "digest mismatch of
// <file> (<its path on this system, when that differs>): expected <digest>,
// actual <digest>". `actual`, when given, receives the file's digest in lower
// case ("" when it could not be read).
int CheckFileDigest(const char* file, const char* expected, std::string& why, std::string* actual = nullptr);

// CheckFileDigest against the digest read from `digestFile` by ReadDigestFile;
// a missing or malformed digest file is a mismatch.
int CheckFileDigestFile(const char* file, const char* digestFile, std::string& why);

}  // namespace karvel
