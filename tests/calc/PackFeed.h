// Feeds a series value by value through the pack's inline calls and writes
// the bit patterns of every per-bar result. The body is compiled once per
// source that includes it, with that source's floating-point flags: the
// sources PackFeed*.cpp are built with a caller's hostile flags (fused
// multiply-add contraction, -ffast-math) to show that they give the
// library's bits.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "karvel/calc/CalcPack.h"

namespace karvel::test {

// Results per bar written to `out` by the feeders.
constexpr std::size_t kPackFeedResults = 10;

// `count` values (lows, highs and closes for the stochastic), packs of length
// `n`; `out` holds count * kPackFeedResults entries. A feeder compiled with
// flags the pack cannot run inline under gives the same bits through the
// library's copies.
void FeedPacksExact(const float* close, const float* low, const float* high, std::size_t count, int n,
                    std::uint32_t* out);
void FeedPacksFused(const float* close, const float* low, const float* high, std::size_t count, int n,
                    std::uint32_t* out);
void FeedPacksFastMath(const float* close, const float* low, const float* high, std::size_t count, int n,
                       std::uint32_t* out);
// True where FeedPacksFused could run: its source is built for fused
// operations, which the processor must have.
bool FusedFeedRuns();

}  // namespace karvel::test

namespace {

// The body of the feeders, a copy of its own in each source (no other copy
// can stand in for it at link time); every inline call is expanded into it
// (flatten), so that it is compiled with the including source's flags.
#if defined(__GNUC__)
[[gnu::flatten]]
#endif
inline void
FeedPacksBody(const float* close, const float* low, const float* high, std::size_t count, int n, std::uint32_t* out) {
  using karvel::CalcPack;
  CalcPack sma, ema, wma, dev, lows, highs;
  for (CalcPack* p : {&sma, &ema, &wma, &dev, &lows, &highs}) p->Init(n);
  for (std::size_t i = 0; i < count; ++i, out += karvel::test::kPackFeedResults) {
    sma.AddMa(close[i]);
    ema.AddEma(close[i]);
    wma.AddWAvg(close[i]);
    dev.Add(close[i]);
    lows.Add(low[i]);
    highs.Add(high[i]);
    float lo = 0;
    float hi = 0;
    dev.FindMin(&lo);
    dev.FindMax(&hi);
    lows.CalcStoch(&highs);
    const float results[karvel::test::kPackFeedResults] = {
        sma.m_fVal,           ema.m_fVal, wma.m_fVal, dev.CalcStdDev(0, 1), dev.CalcStdDev(1, 1),
        sma.CalcStdDev(1, 0), lo,         hi,         lows.m_fStoch,        sma.CalcStdErr()};
    for (std::size_t k = 0; k < karvel::test::kPackFeedResults; ++k) out[k] = std::bit_cast<std::uint32_t>(results[k]);
  }
}

}  // namespace
