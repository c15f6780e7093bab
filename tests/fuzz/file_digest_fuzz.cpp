// The digest-file reader on the input as the digest file. Properties: what
// it returns is empty or 64 lower-case hex digits, and the first line of
// the file begins with them (after the '\' of an escaped line).
#include <cstdint>
#include <fstream>
#include <string>

#include "FuzzSupport.h"
#include "launcher/FileDigest.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::string path = (karvel::fuzz::Scratch() / "work" / "input.sha256").string();
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  const std::string digest = karvel::ReadDigestFile(path.c_str());
  if (digest.empty()) return 0;
  karvel::fuzz::Check(digest.size() == 64 && karvel::IsSha256Hex(digest.c_str()) == 1,
                      "ReadDigestFile returned something that is not a digest");
  // A line whose file name sha256sum had to escape begins with '\'.
  const std::size_t from = bytes[0] == '\\' ? 1 : 0;
  for (std::size_t i = 0; i < 64; ++i)
    karvel::fuzz::Check(digest[i] == static_cast<char>(std::tolower(static_cast<unsigned char>(bytes[from + i]))),
                        "ReadDigestFile returned a digest the file does not begin with");
  std::string why;
  (void)karvel::CheckFileDigestFile(path.c_str(), path.c_str(), why);
  return 0;
}
