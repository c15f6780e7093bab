#include "karvel/archive/module/Crc32.h"

#include <array>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define KARVEL_CRC32_CLMUL 1
#endif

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
    for (std::uint32_t i = 0; i < 256; ++i)
      for (int s = 1; s < 8; ++s) t[s][i] = (t[s - 1][i] >> 8) ^ t[0][t[s - 1][i] & 0xFF];
    return t;
  }();
  return table;
}

// The register `crc` (inverted) carried over `size` bytes with the tables.
std::uint32_t TableCrc(const unsigned char* p, std::size_t size, std::uint32_t crc) {
  const Table& t = CrcTable();
  for (; size >= 8; size -= 8, p += 8) {
    const std::uint32_t a = crc ^ (p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24);
    crc = t[7][a & 0xFF] ^ t[6][(a >> 8) & 0xFF] ^ t[5][(a >> 16) & 0xFF] ^ t[4][a >> 24] ^ t[3][p[4]] ^ t[2][p[5]] ^
          t[1][p[6]] ^ t[0][p[7]];
  }
  while (size--) crc = t[0][(crc ^ *p++) & 0xFF] ^ (crc >> 8);
  return crc;
}

#if defined(KARVEL_CRC32_CLMUL)
// Carry-less multiplication folding for processors with PCLMULQDQ (16 bytes
// at a time), or VPCLMULQDQ with AVX-512 (64 at a time): the data is folded
// forward lane by lane, then down to 128 bits, then Barrett-reduced to the
// CRC. The constants of the bit-reflected polynomial for carrying 128 bits
// forward by D bits are x^(D-32) and x^(D+32) mod P (high, low).
#define KARVEL_CLMUL_TARGET __attribute__((target("pclmul,sse4.1")))
#define KARVEL_CLMUL512_TARGET __attribute__((target("pclmul,sse4.1,avx512f,vpclmulqdq")))

KARVEL_CLMUL_TARGET inline __m128i Load(const unsigned char* at) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

// `x` carried forward by the distance whose constants are `k`, plus `next`.
KARVEL_CLMUL_TARGET inline __m128i Fold(__m128i x, __m128i k, __m128i next) {
  return _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(x, k, 0x11), _mm_clmulepi64_si128(x, k, 0x00)), next);
}

KARVEL_CLMUL_TARGET inline __m128i K128() { return _mm_set_epi64x(0x00ccaa009e, 0x01751997d0); }

// Folds the 16-byte blocks of `size` bytes at `p` into `x1`, then reduces
// it to the (inverted) CRC register.
KARVEL_CLMUL_TARGET std::uint32_t Finish(__m128i x1, const unsigned char* p, std::size_t size) {
  const __m128i k128 = K128();
  for (; size >= 16; size -= 16, p += 16) x1 = Fold(x1, k128, Load(p));
  const __m128i k5 = _mm_set_epi64x(0, 0x0163cd6124);               // x^64 mod P
  const __m128i poly = _mm_set_epi64x(0x01f7011641, 0x01db710641);  // mu and P
  const __m128i low32 = _mm_setr_epi32(~0, 0, ~0, 0);
  x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), _mm_clmulepi64_si128(x1, k128, 0x10));
  x1 = _mm_xor_si128(_mm_clmulepi64_si128(_mm_and_si128(x1, low32), k5, 0x00), _mm_srli_si128(x1, 4));
  __m128i x2 = _mm_clmulepi64_si128(_mm_and_si128(x1, low32), poly, 0x10);
  x2 = _mm_clmulepi64_si128(_mm_and_si128(x2, low32), poly, 0x00);
  return static_cast<std::uint32_t>(_mm_extract_epi32(_mm_xor_si128(x1, x2), 1));
}

// Four 16-byte lanes. `size` is a multiple of 16 and at least 64; `crc` is
// the inverted register, as with TableCrc.
KARVEL_CLMUL_TARGET std::uint32_t FoldCrc(const unsigned char* p, std::size_t size, std::uint32_t crc) {
  const __m128i k512 = _mm_set_epi64x(0x01c6e41596, 0x0154442bd4);
  const __m128i k128 = K128();
  __m128i x1 = _mm_xor_si128(Load(p), _mm_cvtsi32_si128(static_cast<int>(crc)));
  __m128i x2 = Load(p + 16), x3 = Load(p + 32), x4 = Load(p + 48);
  p += 64;
  size -= 64;
  for (; size >= 64; size -= 64, p += 64) {
    x1 = Fold(x1, k512, Load(p));
    x2 = Fold(x2, k512, Load(p + 16));
    x3 = Fold(x3, k512, Load(p + 32));
    x4 = Fold(x4, k512, Load(p + 48));
  }
  x1 = Fold(x1, k128, x2);
  x1 = Fold(x1, k128, x3);
  x1 = Fold(x1, k128, x4);
  return Finish(x1, p, size);
}

KARVEL_CLMUL512_TARGET inline __m512i Load512(const unsigned char* at) { return _mm512_loadu_si512(at); }

KARVEL_CLMUL512_TARGET inline __m512i Fold512(__m512i x, __m512i k, __m512i next) {
  return _mm512_ternarylogic_epi64(_mm512_clmulepi64_epi128(x, k, 0x11), _mm512_clmulepi64_epi128(x, k, 0x00), next,
                                   0x96);  // three-way exclusive or
}

// Four 64-byte lanes of four 16-byte lanes each. `size` is a multiple of 16
// and at least 256.
KARVEL_CLMUL512_TARGET std::uint32_t FoldCrc512(const unsigned char* p, std::size_t size, std::uint32_t crc) {
  const __m512i k2048 = _mm512_set_epi64(0x01322d1430, 0x011542778a, 0x01322d1430, 0x011542778a, 0x01322d1430,
                                         0x011542778a, 0x01322d1430, 0x011542778a);
  const __m512i k512 = _mm512_set_epi64(0x01c6e41596, 0x0154442bd4, 0x01c6e41596, 0x0154442bd4, 0x01c6e41596,
                                        0x0154442bd4, 0x01c6e41596, 0x0154442bd4);
  const __m512i first = _mm512_inserti32x4(_mm512_setzero_si512(), _mm_cvtsi32_si128(static_cast<int>(crc)), 0);
  __m512i z0 = _mm512_xor_si512(Load512(p), first);
  __m512i z1 = Load512(p + 64), z2 = Load512(p + 128), z3 = Load512(p + 192);
  p += 256;
  size -= 256;
  for (; size >= 256; size -= 256, p += 256) {
    z0 = Fold512(z0, k2048, Load512(p));
    z1 = Fold512(z1, k2048, Load512(p + 64));
    z2 = Fold512(z2, k2048, Load512(p + 128));
    z3 = Fold512(z3, k2048, Load512(p + 192));
  }
  z0 = Fold512(z0, k512, z1);
  z0 = Fold512(z0, k512, z2);
  z0 = Fold512(z0, k512, z3);
  for (; size >= 64; size -= 64, p += 64) z0 = Fold512(z0, k512, Load512(p));
  // The four lanes carried to the last one: by 384, 256 and 128 bits.
  alignas(64) unsigned char lanes[64];
  _mm512_store_si512(lanes, z0);
  __m128i x1 = Fold(Load(lanes), _mm_set_epi64x(0x0174359406, 0x003db1ecdc), Load(lanes + 48));
  x1 = Fold(Load(lanes + 16), _mm_set_epi64x(0x015a546366, 0x00f1da05aa), x1);
  x1 = Fold(Load(lanes + 32), K128(), x1);
  return Finish(x1, p, size);
}

bool HaveClmul() {
  static const bool have = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
  return have;
}

bool HaveClmul512() {
  static const bool have = HaveClmul() && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("vpclmulqdq");
  return have;
}

#endif

}  // namespace

std::uint32_t Crc32(const void* data, std::size_t size, std::uint32_t crc) {
  auto p = static_cast<const unsigned char*>(data);
  crc = ~crc;
#if defined(KARVEL_CRC32_CLMUL)
  if (size >= 64 && HaveClmul()) {
    const std::size_t bulk = size & ~static_cast<std::size_t>(15);
    crc = bulk >= 256 && HaveClmul512() ? FoldCrc512(p, bulk, crc) : FoldCrc(p, bulk, crc);
    p += bulk;
    size -= bulk;
  }
#endif
  return ~TableCrc(p, size, crc);
}

}  // namespace karvel::module
