/*
 * Computes a CRC-32 eight bytes at a time from tables built on first use, then byte by byte for
 * the rest. Passing an earlier result as `crc` continues it over further data.
 */
#include "karvel/archive/module/Crc32.h"

#include <array>

namespace karvel::module {
namespace {

using Table = std::array<std::array<std::uint32_t, 256>, 8>;

// Tables for eight bytes at a time (slice-by-8).
const Table& CrcTable() {
  static const Table table = [] {
    Table t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[0][i] = c;
    }
    // t[s][i] is the effect of byte i once s zero bytes have followed it.
    for (std::uint32_t i = 0; i < 256; ++i)
      for (int s = 1; s < 8; ++s) t[s][i] = (t[s - 1][i] >> 8) ^ t[0][t[s - 1][i] & 0xFF];
    return t;
  }();
  return table;
}

}  // namespace

std::uint32_t Crc32(const void* data, std::size_t size, std::uint32_t crc) {
  const Table& t = CrcTable();
  auto p = static_cast<const unsigned char*>(data);
  crc = ~crc;
  for (; size >= 8; size -= 8, p += 8) {
    // Shifts fix the byte order whatever the host's. The first byte has seven after it, hence
    // table 7.
    const std::uint32_t a = crc ^ (p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24);
    crc = t[7][a & 0xFF] ^ t[6][(a >> 8) & 0xFF] ^ t[5][(a >> 16) & 0xFF] ^ t[4][a >> 24] ^ t[3][p[4]] ^ t[2][p[5]] ^
          t[1][p[6]] ^ t[0][p[7]];
  }
  while (size--) crc = t[0][(crc ^ *p++) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

}  // namespace karvel::module
