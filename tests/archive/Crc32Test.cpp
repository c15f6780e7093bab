// The archives' CRC32: known values, and every length and alignment (the
// processor's wide paths take over at 64 and 256 bytes) against a plain
// bit-at-a-time reference, whole and piece by piece.
#include "karvel/archive/module/Crc32.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace karvel {
namespace {

using module::Crc32;

// One byte into the register of the reflected polynomial, bit by bit.
std::uint32_t BitStep(std::uint32_t reg, unsigned char byte) {
  reg ^= byte;
  for (int k = 0; k < 8; ++k) reg = (reg & 1) ? 0xEDB88320u ^ (reg >> 1) : reg >> 1;
  return reg;
}

TEST(Crc32, KnownValues) {
  const struct {
    std::string text;
    std::uint32_t crc;
  } cases[] = {
      {"", 0},
      {"a", 0xE8B7BE43u},
      {"123456789", 0xCBF43926u},
      {"The quick brown fox jumps over the lazy dog", 0x414FA339u},
      {std::string(1 << 16, '\0'), 0xD7978EEBu},
  };
  for (const auto& c : cases) EXPECT_EQ(c.crc, Crc32(c.text.data(), c.text.size())) << c.text.size() << " bytes";
}

TEST(Crc32, EveryLengthAndAlignmentAgreesWithTheReference) {
  std::vector<unsigned char> data(3000 + 64);
  unsigned x = 12345;
  for (auto& b : data) b = static_cast<unsigned char>((x = x * 1103515245u + 12345u) >> 23);
  for (std::size_t start = 0; start < 64; start += 7) {
    std::uint32_t reg = ~0u;  // the reference over data[start, start + len)
    for (std::size_t len = 0; len <= 3000; ++len) {
      if (len > 0) reg = BitStep(reg, data[start + len - 1]);
      const std::uint32_t want = ~reg;
      ASSERT_EQ(want, Crc32(data.data() + start, len)) << "start " << start << ", " << len << " bytes";
      // Continued from a first piece of any size, the same result.
      const std::size_t cut = (len * 5) / 7;
      ASSERT_EQ(want, Crc32(data.data() + start + cut, len - cut, Crc32(data.data() + start, cut)))
          << "start " << start << ", " << len << " bytes cut at " << cut;
    }
  }
}

}  // namespace
}  // namespace karvel
