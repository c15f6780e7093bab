/*
 * Turns raw bytes into lower-case hex text, high four bits first: the byte 0x0A gives "0a".
 */
#include "karvel/platform/Sha256.h"

namespace karvel::platform {

std::string HexOfBytes(const unsigned char* bytes, std::size_t n) {
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(n * 2);
  for (std::size_t i = 0; i < n; ++i) {
    out += kHex[bytes[i] >> 4];
    out += kHex[bytes[i] & 15];
  }
  return out;
}

}  // namespace karvel::platform
