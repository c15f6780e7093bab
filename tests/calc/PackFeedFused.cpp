// The pack's per-bar calls compiled with this source's own flags (see
// tests/CMakeLists.txt).
#include "tests/calc/PackFeed.h"

namespace karvel::test {

void FeedPacksFused(const float* close, const float* low, const float* high, std::size_t count, int n,
                    std::uint32_t* out) {
  FeedPacksBody(close, low, high, count, n, out);
}

bool FusedFeedRuns() {
#if defined(KARVEL_FUSED_FEED)
  return __builtin_cpu_supports("fma");
#else
  return true;  // built with the suite's own flags
#endif
}

}  // namespace karvel::test
