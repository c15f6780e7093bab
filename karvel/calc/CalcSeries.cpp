#include "karvel/calc/CalcSeries.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

#include "karvel/calc/CalcPack.h"
#include "karvel/calc/CalcRunSums.h"
#include "karvel/calc/detail/DoublePair.h"
#include "karvel/calc/detail/SeriesRules.h"

namespace karvel {

namespace {

bool FitsLength(int length) { return length >= 1 && length <= CalcPack::kMaxLength; }

// The ring of a fresh pack over the array: value i goes to slot i mod
// length, so the slots of a lap are a run of the array, and the slots not yet
// written in it hold the run before. When a lap ends, the carried sums take
// the lap's own sums, so each later lap starts from the sums of the lap
// before, whatever came earlier: a lap can be run by itself.
//
// PackLap runs a lap of a full ring through CalcRunSums, as a pack runs it
// (every check and every fresh start it makes); `result(sums, cnt)` gives the
// value of a bar.
template <class Result>
void PackLap(const float* cur, float* to, std::uint32_t len, std::uint32_t length, unsigned kinds, Result result) {
  const float* prev = cur - length;
  CalcRunSums sums;
  sums.Start(cur, prev, length, 0, length, kinds);  // the sums of the lap before
  for (std::uint32_t j = 0; j < len; ++j) {
    sums.Append(kinds, cur[j], prev[j], true, j, length, length, cur, prev);
    to[j] = result(sums, length);
  }
}

// The sums CalcRunSums carries, over a number type T: double, or a pair of
// doubles for two laps at once. The operations are CalcRunSums' own, in its
// order, so that they give its bits.
template <class T>
struct SumsOf {
  T sum;
  T wsum;
  T dev;
  T off;
};

// The sums of a lap (slot j weighing j + 1) and the shift of its deviations.
template <class T>
struct LapOf {
  SumsOf<T> sums;
  T shift;
};

template <unsigned kKinds, class T>
void AddTo(SumsOf<T>& s, T x, T weight, T shift) {
  s.sum += x;
  if constexpr ((kKinds & CalcRunSums::kWeighted) != 0) s.wsum += weight * x;
  if constexpr ((kKinds & CalcRunSums::kDeviation) != 0) {
    const T e = x - shift;
    s.dev += e * e;
    s.off += e;
  }
}

template <unsigned kKinds, class T>
void ReplaceIn(SumsOf<T>& s, T x, T o, T shift, T cnt) {
  if constexpr ((kKinds & CalcRunSums::kWeighted) != 0) s.wsum += cnt * x - s.sum;
  s.sum += x - o;
  if constexpr ((kKinds & CalcRunSums::kDeviation) != 0) {
    const T en = x - shift;
    const T eo = o - shift;
    s.dev += en * en - eo * eo;
    s.off += en - eo;
  }
}

// The shift of a lap's deviations: its first value, 0 when not finite.
float ShiftOf(float v) { return std::isfinite(v) ? v : 0.0f; }

// The values of one lap, or of two laps `gap` values apart, as T.
struct Lanes {
  std::size_t gap;
  static double Load(const float* at, double /*type*/) { return *at; }
  detail::DoublePair Load(const float* at, detail::DoublePair /*type*/) const {
    return detail::DoublePair::Of(at[0], at[gap]);
  }
  static void Store(float* at, double v) { *at = static_cast<float>(v); }
  void Store(float* at, detail::DoublePair v) const { v.Store(at, at + gap); }
  // A lap that starts at `at`, no value added yet.
  template <class T>
  LapOf<T> Start(const float* at) const {
    LapOf<T> lap{{T(0.0), T(0.0), T(0.0), T(0.0)}, T(0.0)};
    if constexpr (std::is_same_v<T, double>)
      lap.shift = ShiftOf(at[0]);
    else
      lap.shift = T::Of(ShiftOf(at[0]), ShiftOf(at[gap]));
    return lap;
  }
};

template <unsigned kKinds, class T>
LapOf<T> SumsOfLap(const float* v, std::uint32_t len, Lanes lanes) {
  LapOf<T> lap = lanes.Start<T>(v);
  T weight(0.0);
  const T one(1.0);
  for (std::uint32_t j = 0; j < len; ++j) AddTo<kKinds>(lap.sums, lanes.Load(v + j, T()), weight += one, lap.shift);
  return lap;
}

// A full lap (or two, `lanes.gap` apart) whose values and those of the lap
// before are all finite, so that no carried sum can leave the range of
// doubles and none needs the checks of CalcRunSums: the carried sums start
// from the sums of the lap before and move by each replacement; the lap's
// last bar takes its own sums. The sums of the next lap are formed in the same
// loop when `ahead` is given. `value(sums, shift)` gives the value of a bar
// before its rounding to float.
template <unsigned kKinds, class T, class Value>
void FastLap(const float* cur, float* to, std::uint32_t n, Lanes lanes, const LapOf<T>& before, const LapOf<T>& own,
             LapOf<T>* ahead, Value value) {
  const float* prev = cur - n;
  const float* next = ahead ? cur + n : cur;  // the next lap, when its sums are formed
  SumsOf<T> run = before.sums;
  const T cnt(static_cast<double>(n));
  // Formed in a local, kept in registers rather than stored at each value.
  LapOf<T> sums = ahead ? lanes.Start<T>(next) : LapOf<T>{};
  T weight(0.0);
  const T one(1.0);
  for (std::uint32_t j = 0; j + 1 < n; ++j) {
    const T x = lanes.Load(cur + j, T());
    if (ahead) AddTo<kKinds>(sums.sums, lanes.Load(next + j, T()), weight += one, sums.shift);
    ReplaceIn<kKinds>(run, x, lanes.Load(prev + j, T()), before.shift, cnt);
    lanes.Store(to + j, value(run, before.shift));
  }
  if (ahead) {
    AddTo<kKinds>(sums.sums, lanes.Load(next + n - 1, T()), weight += one, sums.shift);
    *ahead = sums;
  }
  lanes.Store(to + n - 1, value(own.sums, own.shift));
}

bool Finite(double sum) { return std::isfinite(sum); }
bool Finite(detail::DoublePair sum) { return std::isfinite(sum.First()) && std::isfinite(sum.Second()); }

// The first lap through CalcRunSums; then every full lap whose sums and those
// of the lap before are finite by FastLap, two at once (the laps of the first
// half of the rest beside those of the second half), the others as a pack
// runs them. `result(sums, cnt)` gives the value of a bar from CalcRunSums,
// `value(sums, shift)` (for double and for pairs) the same value from the
// carried sums before its rounding to float.
template <unsigned kKinds, class Result, class Value>
void RunSums(const float* in, float* out, std::size_t count, std::uint32_t length, Result result, Value value) {
  CalcRunSums sums;
  sums.Start(in, in, 0, 0, length, kKinds);
  const std::uint32_t first = count < length ? static_cast<std::uint32_t>(count) : length;
  for (std::uint32_t j = 0; j < first; ++j) {
    sums.Append(kKinds, in[j], 0.0f, false, j, j + 1, length, in, in);
    out[j] = result(sums, j + 1);
  }
  if (count <= length) return;
  const Lanes one{0};
  auto lenOf = [count, length](std::size_t lap) {
    const std::size_t at = lap * length;
    return at < count ? static_cast<std::uint32_t>(std::min<std::size_t>(length, count - at)) : 0u;
  };
  const std::size_t laps = (count + length - 1) / length;  // lap 0 included
  const std::size_t full = count / length;                 // laps 0 .. full-1 are full
  // Laps 1 .. half beside laps half+1 .. 2 half.
  const std::size_t half = (full - 1) / 2;
  std::size_t lap = 1;
  if (half) {
    const Lanes two{half * length};
    LapOf<detail::DoublePair> before = SumsOfLap<kKinds, detail::DoublePair>(in, length, two);
    LapOf<detail::DoublePair> own = SumsOfLap<kKinds, detail::DoublePair>(in + length, length, two);
    for (; lap <= half; ++lap) {
      const float* cur = in + lap * length;
      float* to = out + lap * length;
      // The second lane's next lap is full but for the last pair.
      const bool aheadFull = lap < half || 2 * half + 1 < full;
      LapOf<detail::DoublePair> ahead{};
      if (Finite(before.sums.sum) && Finite(own.sums.sum)) {
        FastLap<kKinds>(cur, to, length, two, before, own, aheadFull ? &ahead : nullptr, value);
      } else {
        PackLap(cur, to, length, length, kKinds, result);
        PackLap(cur + two.gap, to + two.gap, length, length, kKinds, result);
        if (aheadFull) ahead = SumsOfLap<kKinds, detail::DoublePair>(cur + length, length, two);
      }
      before = own;
      own = ahead;
    }
    lap = 2 * half + 1;
  }
  // The rest one by one, the last lap perhaps not full.
  if (lap == laps) return;
  LapOf<double> before = SumsOfLap<kKinds, double>(in + (lap - 1) * length, length, one);
  LapOf<double> own = SumsOfLap<kKinds, double>(in + lap * length, lenOf(lap), one);
  for (; lap < laps; ++lap) {
    const float* cur = in + lap * length;
    float* to = out + lap * length;
    const std::uint32_t len = lenOf(lap);
    if (len == length && Finite(before.sums.sum) && Finite(own.sums.sum))
      FastLap<kKinds>(cur, to, length, one, before, own, static_cast<LapOf<double>*>(nullptr), value);
    else
      PackLap(cur, to, len, length, kKinds, result);
    if (lap + 1 == laps) break;
    before = own;
    own = SumsOfLap<kKinds, double>(cur + length, lenOf(lap + 1), one);
  }
}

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

// The extremes of the windows of the last `length` values of an array, as a
// scan from the oldest that takes a value only when strictly better gives
// them: the extreme of the window's values that are not NaN, the oldest of
// equal ones, unless the oldest value is NaN (which such a scan keeps). By
// blocks of `length` values: a window that ends in a block holds a tail of
// the block before (the bests of the tails kept while that block is read)
// and a head of its own block (scanned from the start).
template <class Better>
class BlockExtremes {
 public:
  BlockExtremes(const float* in, std::size_t count, std::size_t length, Better better, float worst)
      : m_pIn(in),
        m_nCount(count),
        m_nLength(length),
        m_better(better),
        m_fWorst(worst),
        m_arrTails(2 * (length - 1)) {}

  // The extremes of the windows that end in the next block into to[0 ..
  // len), len the block's length (the length, fewer at the end), returned.
  std::size_t Next(float* to) {
    const Better better = m_better;
    const std::size_t length = m_nLength;
    const std::size_t base = m_nBase;
    const float* block = m_pIn + base;
    const std::size_t len = std::min(length, m_nCount - base);
    // The bests of the tails of the block before and of this block: written
    // from the end, so in a buffer of their own rather than in the output,
    // where stores from the end would each wait for memory.
    const float* before = m_arrTails.data() + (m_bFlip ? length - 1 : 0);
    float* tails = m_arrTails.data() + (m_bFlip ? 0 : length - 1);
    // The windows that start in the block before; then those that start at
    // this block's first value (every window of the first block).
    const std::size_t split = base ? std::min(length - 1, len) : 0;
    const bool used = len == length && base + length < m_nCount;  // the tails, by the next block
    float head = m_fWorst;
    std::size_t j = 0;
    if (used && split == length - 1 && !HasNaN(block + 1, length - 1)) {
      // Both scans in one loop, the tails from the end.
      float tail = m_fWorst;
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
      if (used) Tails(block, tails, length, better, m_fWorst);
    }
    const float first = block[0];
    if (std::isnan(first))
      std::fill(to + j, to + len, first);
    else
      for (; j < len; ++j) to[j] = head = better(block[j], head) ? block[j] : head;
    m_nBase += len;
    m_bFlip = !m_bFlip;
    return len;
  }

 private:
  const float* m_pIn;
  std::size_t m_nCount;
  std::size_t m_nLength;
  Better m_better;
  float m_fWorst;
  std::vector<float> m_arrTails;  // the bests of the tails of two blocks
  std::size_t m_nBase = 0;        // the first value of the next block
  bool m_bFlip = false;           // which half holds the block before's
};

template <class Better>
void RunExtreme(const float* in, float* out, std::size_t count, std::size_t length, Better better, float worst) {
  BlockExtremes<Better> extremes(in, count, length, better, worst);
  for (std::size_t base = 0; base < count;) base += extremes.Next(out + base);
}

constexpr auto kLower = [](float a, float b) { return a < b; };
constexpr auto kHigher = [](float a, float b) { return a > b; };

}  // namespace

int CalcSeriesMa(const float* in, float* out, std::size_t count, int length) {
  if (!FitsLength(length)) return 0;
  const double n = length;
  RunSums<CalcRunSums::kPlain>(
      in, out, count, static_cast<std::uint32_t>(length),
      [](const CalcRunSums& s, std::uint32_t cnt) { return detail::CalcMeanOf(s.Run().sum, cnt); },
      [n](const auto& s, auto /*shift*/) { return s.sum / decltype(s.sum)(n); });
  return 1;
}

int CalcSeriesWma(const float* in, float* out, std::size_t count, int length) {
  if (!FitsLength(length)) return 0;
  const double n = length;
  const double weights = n * (n + 1) / 2;
  RunSums<CalcRunSums::kPlain | CalcRunSums::kWeighted>(
      in, out, count, static_cast<std::uint32_t>(length),
      [](const CalcRunSums& s, std::uint32_t cnt) { return detail::CalcWeightedMeanOf(s.Run().wsum, cnt); },
      [weights](const auto& s, auto /*shift*/) { return s.wsum / decltype(s.wsum)(weights); });
  return 1;
}

int CalcSeriesStdDev(const float* in, float* out, std::size_t count, int length, int sample) {
  if (!FitsLength(length)) return 0;
  // Fewer than two values have no deviation.
  if (length < 2) {
    std::fill(out, out + count, 0.0f);
    return 1;
  }
  const double n = length;
  const double d = sample ? n - 1.0 : n;
  RunSums<CalcRunSums::kPlain | CalcRunSums::kDeviation>(
      in, out, count, static_cast<std::uint32_t>(length),
      [sample](const CalcRunSums& s, std::uint32_t cnt) {
        return cnt < 2 ? 0.0f : detail::CalcStdDevOf(s, cnt, detail::CalcMeanOf(s.Run().sum, cnt), sample);
      },
      [n, d](const auto& s, auto shift) {
        // detail::CalcStdDevOf of the carried sums, the mean as its centre.
        using T = decltype(shift);
        using detail::NotBelowZero;
        using detail::Sqrt;
        using detail::ThroughFloat;
        const T cnt(n);
        const T e = ThroughFloat(s.sum / cnt) - shift;
        const T m2 = NotBelowZero(s.dev + e * (cnt * e - T(2.0) * s.off));
        return Sqrt(m2 / T(d));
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
  BlockExtremes lows(low, count, n, kLower, INFINITY);
  BlockExtremes highs(high, count, n, kHigher, -INFINITY);
  std::vector<float> highest(n);
  for (std::size_t base = 0; base < count;) {
    float* to = out + base;
    const std::size_t len = lows.Next(to);
    highs.Next(highest.data());
    // The close is the value in slot 0 of the lows: the first low of the lap.
    for (std::size_t j = 0; j < len; ++j) to[j] = detail::CalcStochOf(low[base], to[j], highest[j]);
    base += len;
  }
  return 1;
}

}  // namespace karvel
