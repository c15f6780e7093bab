#include "karvel/calc/CalcSeries.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "karvel/calc/CalcPack.h"
#include "karvel/calc/CalcRunSums.h"
#include "karvel/calc/detail/SeriesRules.h"

namespace karvel {

namespace {

bool FitsLength(int length) { return length >= 1 && length <= CalcPack::kMaxLength; }

// The ring of a fresh pack over the array: value i goes to slot i mod
// length, so the slots of a lap are a run of the array, and the slots not yet
// written in it hold the run before. `result(sums, cnt)` gives the value of
// each bar.
template <class Result>
void RunSums(const float* in, float* out, std::size_t count, std::uint32_t length, unsigned kinds, Result result) {
  CalcRunSums sums;
  sums.Start(in, in, 0, 0, length, kinds);
  // The first lap fills the ring; every later one replaces the lap before
  // (a loop of its own, so that the count is the constant length).
  const std::uint32_t first = count < length ? static_cast<std::uint32_t>(count) : length;
  for (std::uint32_t j = 0; j < first; ++j) {
    sums.Append(kinds, in[j], 0.0f, false, j, j + 1, length, in, in);
    out[j] = result(sums, j + 1);
  }
  for (std::size_t lap = length; lap < count; lap += length) {
    const float* cur = in + lap;
    const float* prev = cur - length;
    const std::size_t left = count - lap;
    const std::uint32_t end = left < length ? static_cast<std::uint32_t>(left) : length;
    float* to = out + lap;
    for (std::uint32_t j = 0; j < end; ++j) {
      sums.Append(kinds, cur[j], prev[j], true, j, length, length, cur, prev);
      to[j] = result(sums, length);
    }
  }
}

// The extreme of the last `length` values of an array as a scan from the
// oldest that takes a value only when strictly better gives it: the index of
// the kept value is followed, and the window scanned again when it leaves,
// or when a NaN becomes the oldest value (which such a scan keeps).
template <class Better>
class Extreme {
 public:
  Extreme(const float* in, std::size_t length, Better better) : m_pIn(in), m_nLength(length), m_better(better) {}
  // The extreme after value i (called for i = 0, 1, 2 ... in turn).
  float At(std::size_t i) {
    const std::size_t first = i + 1 > m_nLength ? i + 1 - m_nLength : 0;
    if (i == first || m_nBest < first || (m_nBest != first && std::isnan(m_pIn[first]))) {
      m_nBest = first;
      m_fBest = m_pIn[first];
      for (std::size_t k = first + 1; k <= i; ++k) {
        if (m_better(m_pIn[k], m_fBest)) {
          m_nBest = k;
          m_fBest = m_pIn[k];
        }
      }
    } else if (m_better(m_pIn[i], m_fBest)) {
      m_nBest = i;
      m_fBest = m_pIn[i];
    }
    return m_fBest;
  }

 private:
  const float* m_pIn;
  std::size_t m_nLength;
  Better m_better;
  std::size_t m_nBest = 0;
  float m_fBest = 0;  // m_pIn[m_nBest]
};

bool HasNaN(const float* v, std::size_t n) {
  int nan = 0;  // an int, so that the loop runs over several values at once
  for (std::size_t i = 0; i < n; ++i) nan |= v[i] != v[i];
  return nan != 0;
}

// The best of each tail of a block of `n` values, scanned from its end: to[j]
// for the tail from block[j + 1] on, j < n - 1. Of equal values the older one
// is kept. A NaN is skipped; a tail that starts with one gets that NaN, as the
// window whose oldest value it is does.
template <class Better>
void Tails(const float* block, float* to, std::size_t n, Better better, float worst) {
  float best = worst;
  if (!HasNaN(block + 1, n - 1)) {
    for (std::size_t j = n - 1; j > 0; --j) to[j - 1] = best = better(best, block[j]) ? best : block[j];
    return;
  }
  for (std::size_t j = n - 1; j > 0; --j) {
    const float v = block[j];
    if (!std::isnan(v) && !better(best, v)) best = v;
    to[j - 1] = std::isnan(v) ? v : best;
  }
}

// The extreme of the last `length` values of an array as a scan from the
// oldest that takes a value only when strictly better gives it: the extreme
// of its values that are not NaN, the oldest of equal ones, unless the oldest
// value is NaN (which such a scan keeps). By blocks of `length` values: a
// window that ends in a block holds a tail of the block before (the bests of
// the tails kept while that block is read) and a head of its own block
// (scanned from the start).
template <class Better>
void RunExtreme(const float* in, float* out, std::size_t count, std::size_t length, Better better, float worst) {
  // The bests of the tails of the block before and of this block: written
  // from the end, so in a buffer of their own rather than in `out`, where
  // stores from the end would each wait for memory.
  std::vector<float> scratch(2 * (length - 1));
  float* before = scratch.data();
  float* tails = before + (length - 1);
  for (std::size_t base = 0; base < count; base += length) {
    const float* block = in + base;
    float* to = out + base;
    const std::size_t len = std::min(length, count - base);
    // The windows that start in the block before; then those that start at
    // this block's first value (every window of the first block).
    const std::size_t split = base ? std::min(length - 1, len) : 0;
    const bool used = len == length && base + length < count;  // the tails, by the next block
    float head = worst;
    std::size_t j = 0;
    if (used && split == length - 1 && !HasNaN(block + 1, length - 1)) {
      // Both scans in one loop, the tails from the end.
      float tail = worst;
      for (; j < split; ++j) {
        head = better(block[j], head) ? block[j] : head;
        to[j] = better(head, before[j]) ? head : before[j];
        const std::size_t k = length - 1 - j;
        tails[k - 1] = tail = better(tail, block[k]) ? tail : block[k];
      }
    } else {
      for (; j < split; ++j) {
        head = better(block[j], head) ? block[j] : head;
        to[j] = better(head, before[j]) ? head : before[j];
      }
      if (used) Tails(block, tails, length, better, worst);
    }
    const float first = block[0];
    if (std::isnan(first))
      std::fill(to + j, to + len, first);
    else
      for (; j < len; ++j) to[j] = head = better(block[j], head) ? block[j] : head;
    std::swap(before, tails);
  }
}

constexpr auto kLower = [](float a, float b) { return a < b; };
constexpr auto kHigher = [](float a, float b) { return a > b; };

}  // namespace

int CalcSeriesMa(const float* in, float* out, std::size_t count, int length) {
  if (!FitsLength(length)) return 0;
  RunSums(in, out, count, static_cast<std::uint32_t>(length), CalcRunSums::kPlain,
          [](const CalcRunSums& s, std::uint32_t cnt) { return detail::CalcMeanOf(s.Run().sum, cnt); });
  return 1;
}

int CalcSeriesWma(const float* in, float* out, std::size_t count, int length) {
  if (!FitsLength(length)) return 0;
  RunSums(in, out, count, static_cast<std::uint32_t>(length), CalcRunSums::kPlain | CalcRunSums::kWeighted,
          [](const CalcRunSums& s, std::uint32_t cnt) { return detail::CalcWeightedMeanOf(s.Run().wsum, cnt); });
  return 1;
}

int CalcSeriesStdDev(const float* in, float* out, std::size_t count, int length, int sample) {
  if (!FitsLength(length)) return 0;
  RunSums(in, out, count, static_cast<std::uint32_t>(length), CalcRunSums::kPlain | CalcRunSums::kDeviation,
          [sample](const CalcRunSums& s, std::uint32_t cnt) {
            return cnt < 2 ? 0.0f : detail::CalcStdDevOf(s, cnt, detail::CalcMeanOf(s.Run().sum, cnt), sample);
          });
  return 1;
}

int CalcSeriesEma(const float* in, float* out, std::size_t count, int length) {
  if (!FitsLength(length)) return 0;
  const double alpha = 2.0 / (static_cast<double>(length) + 1.0);
  if (count == 0) return 1;
  float prev = out[0] = in[0];
  for (std::size_t i = 1; i < count; ++i) out[i] = prev = length == 1 ? in[i] : detail::CalcEmaStep(prev, in[i], alpha);
  return 1;
}

int CalcSeriesMin(const float* in, float* out, std::size_t count, int length) {
  if (!FitsLength(length)) return 0;
  RunExtreme(in, out, count, static_cast<std::size_t>(length), kLower, INFINITY);
  return 1;
}

int CalcSeriesMax(const float* in, float* out, std::size_t count, int length) {
  if (!FitsLength(length)) return 0;
  RunExtreme(in, out, count, static_cast<std::size_t>(length), kHigher, -INFINITY);
  return 1;
}

int CalcSeriesStoch(const float* low, const float* high, float* out, std::size_t count, int length) {
  if (!FitsLength(length)) return 0;
  const auto n = static_cast<std::size_t>(length);
  Extreme lows(low, n, kLower);
  Extreme highs(high, n, kHigher);
  // The close is the value in slot 0 of the lows: the first low of the lap.
  for (std::size_t i = 0; i < count; ++i) out[i] = detail::CalcStochOf(low[i - i % n], lows.At(i), highs.At(i));
  return 1;
}

}  // namespace karvel
