/*
 * Compares a file's SHA-256 digest with an expected one, given as text or read from a digest file.
 * CheckFileDigestFile parses the digest file and passes the result to CheckFileDigest, which
 * validates it before hashing the file. Unreadable or malformed input travels as an empty string
 * until a check turns it into 0 with a reason; on a match why is left untouched.
 */
#include "launcher/FileDigest.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>

#include "karvel/platform/Path.h"
#include "karvel/platform/Sha256.h"

namespace karvel {

namespace {

constexpr std::size_t kDigestChars = 64;
// A digest line longer than this is not one sha256sum writes for our files.
constexpr std::size_t kMaxLine = 4096;

// The cast matters because isxdigit is undefined for negative values other than EOF, which a
// signed char can hold.
bool IsHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
  return s;
}

}  // namespace

int IsSha256Hex(const char* text) {
  if (!text || std::strlen(text) != kDigestChars) return 0;
  return std::all_of(text, text + kDigestChars, IsHex) ? 1 : 0;
}

std::string ReadDigestFile(const char* path) {
  if (!path || !*path) return {};
  std::ifstream in(platform::NativePath(path), std::ios::binary);
  if (!in) return {};
  std::string line;
  char c = 0;
  while (line.size() <= kMaxLine && in.get(c) && c != '\n') line += c;
  // Reading stops at 4097 characters, one over the limit, which tells an overlong line from one of
  // exactly 4096.
  if (line.size() > kMaxLine) return {};
  // The stream is binary, so the '\r' of a CRLF line end is still there.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  // sha256sum marks a line whose file name it had to escape with a leading '\'.
  std::size_t pos = (!line.empty() && line[0] == '\\') ? 1 : 0;
  if (line.size() < pos + kDigestChars) return {};
  std::string digest = line.substr(pos, kDigestChars);
  if (!IsSha256Hex(digest.c_str())) return {};
  pos += kDigestChars;
  // Digits alone are accepted. Otherwise a name of at least one character must follow the two
  // separators: without a leading backslash, 66 characters are refused and 67 can pass.
  if (pos != line.size()) {
    const bool separated = line.size() > pos + 2 && line[pos] == ' ' && (line[pos + 1] == ' ' || line[pos + 1] == '*');
    if (!separated) return {};
  }
  return Lower(digest);
}

int CheckFileDigest(const char* file, const char* expected, std::string& why) {
  if (!IsSha256Hex(expected)) {
    why = std::string("no valid expected digest for ") + (file ? file : "");
    return 0;
  }
  const std::string actual = platform::Sha256OfFile(file);
  if (actual.empty()) {
    why = std::string("cannot read ") + (file ? file : "");
    return 0;
  }
  // Only the expected digest is folded, so this comparison relies on Sha256OfFile returning lower
  // case.
  if (actual != Lower(expected)) {
    why = std::string("digest mismatch of ") + file;
    return 0;
  }
  return 1;
}

int CheckFileDigestFile(const char* file, const char* digestFile, std::string& why) {
  const std::string expected = ReadDigestFile(digestFile);
  if (expected.empty()) {
    why = std::string("missing or malformed digest file ") + (digestFile ? digestFile : "");
    return 0;
  }
  return CheckFileDigest(file, expected.c_str(), why);
}

}  // namespace karvel
