// The pack's inline calls give the library's bits whatever the caller's
// floating-point flags: the same feed compiled with the suite's exact flags,
// with fused multiply-add contraction, and with -ffast-math (which sends the
// calls to the library's own copies).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/calc/PackFeed.h"
#include "tests/calc/PriceSeries.h"

namespace karvel {
namespace {

using test::kPackFeedResults;

struct Series {
  std::string name;
  std::vector<float> close, low, high;
};

std::vector<Series> MakeSeries() {
  const test::PriceSeries prices = test::MakePriceSeries(4000, 21);
  std::vector<float> returns = test::MakeBoundedWalk(4000, 5).returns;
  std::vector<float> lows(returns.size());
  std::vector<float> highs(returns.size());
  for (std::size_t i = 0; i < returns.size(); ++i) {
    lows[i] = i ? std::fmin(returns[i], returns[i - 1]) : returns[i];
    highs[i] = i ? std::fmax(returns[i], returns[i - 1]) : returns[i];
  }
  // Returns with the values that send the carried sums and the extremes down
  // their other paths: zeros of both signs, an infinity, a NaN.
  std::vector<float> odd = returns;
  for (std::size_t i = 300; i < odd.size(); i += 397) odd[i] = -0.0f;
  for (std::size_t i = 301; i < odd.size(); i += 397) odd[i] = 0.0f;
  odd[1500] = INFINITY;
  odd[2600] = NAN;
  // Values close together far from the shift of the deviations (0.1 in slot
  // 0 at the start of a lap, for every length below; its finer grid makes
  // the products inexact): the sum of squared deviations is a small
  // difference of large terms, where a fused product shows.
  std::vector<float> level(returns.size());
  for (std::size_t i = 0; i < level.size(); ++i) level[i] = i % 1050 ? 1000.0f + returns[i] / 8 : 0.1f;
  return {{"prices", prices.close, prices.low, prices.high},
          {"returns", returns, lows, highs},
          {"returns with zeros, an infinity and a NaN", odd, odd, odd},
          {"a level far from the shift", level, level, level}};
}

using Feeder = void (*)(const float*, const float*, const float*, std::size_t, int, std::uint32_t*);

std::vector<std::uint32_t> Feed(Feeder feed, const Series& s, int n) {
  std::vector<std::uint32_t> out(s.close.size() * kPackFeedResults);
  feed(s.close.data(), s.low.data(), s.high.data(), s.close.size(), n, out.data());
  return out;
}

// The first bar and result where `got` differs from `want`, or "".
std::string FirstDifference(const std::vector<std::uint32_t>& want, const std::vector<std::uint32_t>& got) {
  for (std::size_t i = 0; i < want.size(); ++i)
    if (want[i] != got[i]) {
      char text[96];
      std::snprintf(text, sizeof text, "bar %zu, result %zu: %08x, not %08x", i / kPackFeedResults,
                    i % kPackFeedResults, static_cast<unsigned>(got[i]), static_cast<unsigned>(want[i]));
      return text;
    }
  return "";
}

TEST(CalcPackInline, CallersFlagsKeepTheLibrarysBits) {
  for (const Series& s : MakeSeries()) {
    for (const int n : {1, 3, 14, 50}) {
      const auto exact = Feed(test::FeedPacksExact, s, n);
      EXPECT_EQ(FirstDifference(exact, Feed(test::FeedPacksFastMath, s, n)), "") << s.name << ", N " << n;
      if (test::FusedFeedRuns()) {
        EXPECT_EQ(FirstDifference(exact, Feed(test::FeedPacksFused, s, n)), "") << s.name << ", N " << n;
      }
    }
  }
}

}  // namespace
}  // namespace karvel
