// The pack's per-bar calls compiled with this source's own flags (see
// tests/CMakeLists.txt).
#include "tests/calc/PackFeed.h"

namespace karvel::test {

void FeedPacksExact(const float* close, const float* low, const float* high, std::size_t count, int n,
                    std::uint32_t* out) {
  FeedPacksBody(close, low, high, count, n, out);
}

}  // namespace karvel::test
