// CalcPack: a ring of single-precision values of fixed length, fed one
// observation at a time (typically one value per price bar), with a running
// result (one of five moving averages), the largest and smallest value added,
// an optional table of weights by age, and statistics over the values held.
//
// Numbers: values, weights and every stored or returned result are floats;
// sums, products and quotients are formed in double precision and rounded to
// float once, when stored or returned. A mean that is used again (as the
// centre of a deviation) is the float-rounded mean.
//
// Ring rules (every add runs this append step with the new value v):
//  1. when m_nCnt is 0, m_fMax = m_fMin = v;
//  2. m_fMax / m_fMin follow every value added since the pack was emptied,
//     including values that have since left the ring;
//  3. when m_nPos >= m_nWrap (> 0), m_nPos = 0;
//  4. m_pVal[m_nPos] = v, m_nPos += 1 (so m_nPos stands at m_nWrap after
//     the last slot was written, until the next value arrives);
//  5. when m_nCnt < m_nWrap, m_nCnt += 1.
// The values held are always slots 0 .. m_nCnt-1. Age 0 is the newest value;
// the value of age k is in slot m_nPos - k - 1, plus m_nCnt when negative.
// Order-free operations (sums, means, deviations, median, extremes,
// stochastic) run over the slots in slot order.
//
// Averages and deviations come from sums carried from add to add
// (CalcRunSums) and formed afresh over the slots once per lap of the ring:
// O(1) per add. The simple and the weighted average are within 0.5 ulp (of
// the float result) plus 3 n 2^-53 M of the exact mean (n the length, M the
// largest magnitude among the last 2n values; they are exact where the sums
// are, as for prices of a few significant digits); the sum of squared
// deviations is within 4 n^2 2^-53 R^2 (R the spread of the last 2n values)
// and never below 0, so a standard deviation s is within 1 ulp plus
// min(sqrt(B), B / s) of the exact one, B that bound over the divisor. The
// smallest and largest value held (FindMin, FindMax, CalcStoch) are followed
// from add to add (CalcExtremeTrack) once asked for, with the results of the
// defined scan. CalcSeries gives the same results over a whole array.
//
// Inline code: the adds, CalcStdDev, FindMin, FindMax and CalcStoch run in
// the caller's code where KARVEL_CALC_INLINE_FP (CalcExactFp.h) says that the
// caller's floating-point flags cannot change a bit of their results (no
// excess precision, no fast-math, products kept out of fused operations);
// under any other flags they call the library's compiled copies of the same
// code. Either way the results are the same bits.
//
// Ownership: the pack owns both arrays alone (ordinary heap) and frees them
// in Release and in its destructor. It is duplicated through Copy only; two
// packs never share an array. Storage is allocated only by Init, InitExpWgt,
// SetWgtVal and Copy (besides: CalcMedian sorts a scratch copy, and the first
// FindMin / FindMax / CalcStoch after a change of length makes a table of
// m_nWrap values); adding never allocates.
//
// Failures: a pack without storage (m_pVal null) refuses every operation that
// reads or writes values; the operation returns 0 (-1 where listed) and leaves
// the pack unchanged. Messages go to LogTrace under "CalcPack", level 0.
// Results of type int are 1 for success and 0 for failure unless stated.
// A pack belongs to one thread at a time.
#pragma once

#include <cmath>
#include <concepts>
#include <cstdint>
#include <utility>

#include "karvel/Export.h"
#include "karvel/calc/CalcExtremeTrack.h"
#include "karvel/calc/CalcNoValue.h"
#include "karvel/calc/CalcRunSums.h"
#include "karvel/calc/CalcSeriesRules.h"
#include "karvel/text/CTxt.h"

namespace karvel {

class KARVEL_API CalcPack {
 public:
  // At most this many slots (Init refuses more); Reset and SetWrap take a
  // 16-bit length, so through them at most 65,535.
  static constexpr int kMaxLength = 1000000;

  // No storage, no weights, flag 0, every member 0.
  CalcPack() = default;
  ~CalcPack();
  CalcPack(const CalcPack&) = delete;
  CalcPack& operator=(const CalcPack&) = delete;

  // --- Sizing and copying --------------------------------------------------
  // Sizes and empties the pack: every slot and weight 0, m_nMax = m_nWrap = n,
  // m_nCnt = m_nPos = 0; m_fVal, m_fMax, m_fMin stay. With storage and an
  // unchanged n the arrays stay. n <= 0: no storage, result 1. n above
  // kMaxLength: "Excessive Stack Length: %d", 0. A weight table of another
  // length is replaced by one of n entries; with the weighted flag set one
  // is made when missing. Allocation failure: "Out of Memory (Max=%d)" or
  // "Out of Memory (MaxWgt=%d)", 0. After any failure the pack has no
  // storage and every count and length is 0.
  int Init(int n);
  // Weighted flag 1, Init(n), then the weight of age k = 1 / (k+1)^(1/x)
  // (x = 1: 1, 1/2, 1/3 ...; x = 2: 1, 1/sqrt 2, ...). 0 when Init fails, and
  // for x 0 or not finite (nothing changed then).
  int InitExpWgt(int n, float x);
  // Frees both arrays; flag, counts, lengths, m_fVal, m_fMax, m_fMin and the
  // stochastic results become 0.
  void Release();
  // Init(n) when there is no storage or n differs from m_nMax (its result is
  // not looked at), then m_nPos = m_nCnt = 0 and m_fVal = m_fMax = m_fMin = 0.
  // With an unchanged length the old values stay in the slots, no longer held.
  void Reset(unsigned short n);
  // A length of any other integer type: out of 0 .. 65,535 it is refused
  // ("Reset: Length out of range: %lld"), never cut; the pack is still
  // emptied as a reset empties it (its length and storage stay).
  template <std::integral T>
  requires(!std::same_as<T, unsigned short>) void Reset(T n) {
    if (FitsLength(n)) {
      Reset(static_cast<unsigned short>(n));
    } else {
      RefuseLength("Reset", static_cast<long long>(n));
      Empty();
    }
  }
  // Init(n) when there is no storage or n differs from m_nMax, then the pack
  // counts as full: m_nCnt = m_nWrap = max(n, 1) capped at m_nMax; the slots
  // keep their contents (zeros after a fresh Init), m_nPos is unchanged.
  // SetWrap(0) leaves a pack without storage.
  void SetWrap(unsigned short n);
  // As Reset: other integer types out of 0 .. 65,535 are refused
  // ("SetWrap: Length out of range: %lld"), leaving the pack unchanged.
  template <std::integral T>
  requires(!std::same_as<T, unsigned short>) void SetWrap(T n) {
    if (FitsLength(n))
      SetWrap(static_cast<unsigned short>(n));
    else
      RefuseLength("SetWrap", static_cast<long long>(n));
  }
  // Makes this pack a copy of `src`: Release first when m_nMax or the flag
  // differ; then the scalars (counts, lengths, m_fVal, m_fMax, m_fMin, the
  // flag and the stochastic results), storage of m_nMax slots when missing,
  // the values held, and with flag 1 the whole weight table. A weight table of
  // a flag-0 pack is neither copied nor removed. A source without storage
  // gives a pack without storage. Null or this pack itself: nothing happens.
  void Copy(CalcPack* src);
  // 1 when the pack has no storage. A pack with storage and no values is not
  // empty in this sense.
  int IsEmpty() const { return m_pVal == nullptr ? 1 : 0; }

  // --- Adding a value ------------------------------------------------------
  // Each runs the append step, then sets m_fVal as below; without storage each
  // logs "<name>: Stack not initialized" and returns 0, changing nothing.
  // Add: m_fVal unchanged ("Add: ...").
  int Add(float v) { return KARVEL_CALC_INLINE_FP && AddsInline(v) ? AddHere(v) : AddOut(v); }
  // Simple moving average: sum of the values held / m_nCnt ("AddMA: ...").
  int AddMa(float v) { return KARVEL_CALC_INLINE_FP && AddsInline(v) ? AddMaHere(v) : AddMaOut(v); }
  // Exponential moving average: the first value held (m_nCnt 1 after the
  // append) is taken as it is; otherwise m_fVal + a * (v - m_fVal) with
  // a = 2 / (m_nMax + 1), the same during the warm-up ("AddEMA: ...").
  int AddEma(float v) { return KARVEL_CALC_INLINE_FP && AddsInline(v) ? AddEmaHere(v) : AddEmaOut(v); }
  // Linearly weighted: with n = m_nCnt the value of age k weighs n - k
  // ("AddWAvg: ...").
  int AddWAvg(float v) { return KARVEL_CALC_INLINE_FP && AddsInline(v) ? AddWAvgHere(v) : AddWAvgOut(v); }
  // Weighted by the table: age k weighs m_pWgt[k]; a weight not above 0, and
  // every weight without a table, counts as 1 ("AddWgtAvg: ...").
  int AddWgtAvg(float v);
  // Weighted sum, not divided: mode 1 multiplies age k by m_pWgt[k], any
  // other mode by m_pWgt[n-1-k]; weights are used as they are. Without a
  // weight table: "AddWgtSum: No weight table", 0, nothing added. Without
  // storage: "AddWAvg: Stack not initialized".
  int AddWgtSum(float v, int mode);

  // --- Weights -------------------------------------------------------------
  // Sets the weight of age k: 0 without a message for k < 0 or k >= m_nMax;
  // makes a table of m_nMax zeros when there is none ("Out of Memory
  // (MaxWgt=%d)", 0). Weights set earlier stay, whatever the flag.
  int SetWgtVal(float w, int k);

  // --- Access by age and by slot -------------------------------------------
  // Value of age k into *out, 1. No storage: "GetStackVal: Stack not
  // initialized", 0, *out untouched. No values: *out = 0, "GetStackVal: No
  // Values yet", 0. k >= m_nCnt: clamp 0 gives *out = 0 and 0 silently, any
  // other clamp the oldest value.
  int GetStackVal(float* out, unsigned long k, int clamp) const;
  // Overwrites the value of age k (k >= m_nCnt: the oldest). "SetStackVal:
  // Stack not initialized" / "SetStackVal: No Values yet", 0. m_fVal, m_fMax
  // and m_fMin are not updated.
  int SetStackVal(float v, unsigned long k);
  // The value in slot i for 0 <= i < m_nCnt, otherwise kCalcNoValue.
  float GetVal(int i) const;
  // Takes back the newest min(n, m_nCnt) values, clearing their slots. A ring
  // that is not full loses one count per value; a full one stays full, the
  // cleared slots reading as values 0 of the greatest ages until overwritten,
  // so that taking back the newest value and adding a replacement replaces
  // it. 0; -1 without storage, -2 without values (no messages). m_fVal,
  // m_fMax, m_fMin unchanged.
  int RemoveLastVal(int n);
  // Adds copies of v (Add) until the pack holds m_nMax - reserve values
  // (reserve <= 0 counts as 0). 0 when no slot is free; otherwise
  // m_nMax - m_nCnt - reserve (count before the call), the number added; a
  // reserve that takes up every free slot (even one beyond the length) adds
  // nothing and gives 0 or less.
  int Fill(float v, int reserve);

  // --- Statistics over the values held (none changes a value or m_fVal) ----
  // Sums and averages; without storage "Stoch: Stack not initialized" and 0.
  // GetSumPos sums the values above 0, GetSumNeg those below 0; GetAvgPos
  // averages the values 0 or above (zeros count), GetAvgNeg those below 0;
  // 0 when none qualifies.
  float GetSum() const;
  float GetSumPos() const;
  float GetSumNeg() const;
  float GetAvgPos() const;
  float GetAvgNeg() const;
  // Sum of the squared deviations from the mean; 0 with fewer than 2 values.
  float CalcDevSQ() const;
  // sqrt(sum of (value - centre)^2 / d), d = n - 1 when sample is nonzero,
  // else n. The centre is the mean when recalc is 1 or m_fVal is exactly 0,
  // otherwise m_fVal (e.g. the moving average of the last add). 0 with fewer
  // than 2 values.
  float CalcStdDev(int sample, int recalc) const {
    return KARVEL_CALC_INLINE_FP && SumsInline(CalcRunSums::kPlain | CalcRunSums::kDeviation)
               ? CalcStdDevHere(sample, recalc)
               : CalcStdDevOut(sample, recalc);
  }
  // Standard error of the mean: the sample standard deviation / sqrt(n);
  // 0 with fewer than 2 values.
  float CalcStdErr() const;
  // Median of the values held (the mean of the two middle ones for an even
  // count), from a sorted copy: the ring keeps its order. 0 without values.
  float CalcMedian() const;
  // Average change per step: the sum of (value - previous value) from the
  // oldest to the newest over m_nCnt - 1; *out = 0 with one or no value (1).
  // No storage: "AvgChg: Stack not initialized", 0.
  int AvgChg(float* out) const;
  // Smallest / largest value held, scanning from the oldest; a value replaces
  // the extreme only when strictly smaller / larger. No values: *out = 0, 1.
  // No storage: "MinMax: Stack not initialized", 0.
  int FindMin(float* out) const { return KARVEL_CALC_INLINE_FP ? FindMinHere(out) : FindMinOut(out); }
  int FindMax(float* out) const { return KARVEL_CALC_INLINE_FP ? FindMaxHere(out) : FindMaxOut(out); }
  // Slot (not age) of the first value exactly equal to v: dir 1 searches
  // from the oldest, any other dir from the newest. -1 without storage
  // ("MinMax: Stack not initialized"), -2 without values, -3 when none.
  int FindValue(float v, int dir) const;
  // Stochastic oscillator, this pack holding the lows and `other` the highs:
  // L = FindMin of this pack, H = FindMax of `other` (a pack holding no
  // value gives its slot 0 instead), C = the value in slot 0 of this pack.
  // Sets m_fStochLo = L, m_fStochHi = H and m_fStoch = 0 when |H - L| is 0,
  // else (|C - L| / |H - L| - 0.5) * 200, from -100 to +100; the values held
  // are not touched, so any length works. 1; without storage here or in
  // `other` (or a null `other`): "Stoch: Stack not initialized", 0.
  int CalcStoch(CalcPack* other) { return KARVEL_CALC_INLINE_FP ? CalcStochHere(other) : CalcStochOut(other); }
  // From the oldest value over m_nCnt - 1 values (the newest is not looked
  // at): mode nonzero: both outputs = the first value above 0; mode 0: both =
  // the first value below 0, then every later value that is 0 or below. With
  // no such value the outputs are untouched. 1; 0 with fewer than 2 values or
  // without storage ("MinMax: Stack not initialized").
  int GetStraightRun(int mode, float* first, float* last) const;

  // --- Text ----------------------------------------------------------------
  // `out` = the values from age 0 to the oldest, each as MakeValueTxt(v, 4),
  // as "[%d]=%s" (age, text) with mode 1, else "%s", separated by "+".
  // Returns the length of `out`.
  int GetValList(CTxt& out, int mode) const;

  // --- Members -------------------------------------------------------------
  std::uint32_t m_nPos = 0;   // slot the next value goes to, 0 .. m_nWrap
  std::uint32_t m_nCnt = 0;   // values held, 0 .. m_nWrap
  std::uint32_t m_nWrap = 0;  // ring length in use (m_nMax after Init, SetWrap)
  std::int32_t m_nMax = 0;    // slots allocated
  float m_fVal = 0;           // running result of the last averaging add
  float m_fMax = 0;           // largest value added since emptied
  float m_fMin = 0;           // smallest value added since emptied
  std::int32_t m_nWgt = 0;    // 1 when the pack keeps a weight table by InitExpWgt
  float* m_pVal = nullptr;    // m_nMax value slots, or null (no storage)
  float* m_pWgt = nullptr;    // m_nMax weights by age, or null
  // Results of the last CalcStoch: the oscillator value, L and H.
  float m_fStoch = 0;
  float m_fStochLo = 0;
  float m_fStochHi = 0;

 private:
  template <std::integral T>
  static bool FitsLength(T n) {
    if constexpr (std::is_signed_v<T>) {
      if (n < 0) return false;
    }
    return static_cast<unsigned long long>(n) <= 65535ULL;
  }
  static void RefuseLength(const char* op, long long n);
  // What every Reset does to the values: none held, the running results 0.
  void Empty();

  // The calls adding a value, the statistics read after each add and their
  // rules, inline: the ...Here forms run in the caller where its
  // floating-point rules are the layer's (KARVEL_CALC_INLINE_FP, see
  // CalcExactFp.h), the ...Out forms are the library's compiled copies of
  // them. Only ring bookkeeping, comparisons, copies and the arithmetic of
  // CalcSeriesRules and CalcRunSums (kept to those conditions) are inline.
  int AddOut(float v);
  int AddMaOut(float v);
  int AddEmaOut(float v);
  int AddWAvgOut(float v);
  float CalcStdDevOut(int sample, int recalc) const;
  int FindMinOut(float* out) const;
  int FindMaxOut(float* out) const;
  int CalcStochOut(CalcPack* other);
  // Where two NaNs meet, the one an operation gives depends on the order of
  // its operands in the generated code, so inline code only sees finite
  // values: a finite value to add, and a finite carried sum (so finite
  // values held). Only NaNs that arise from those (all of the same bits)
  // can appear; anything else goes to the library's copies.
  bool SumsInline(unsigned kinds) const { return m_sums.Has(kinds) && std::isfinite(m_sums.Run().sum); }
  bool AddsInline(float v) const {
    return m_pVal && std::isfinite(v) && (m_sums.Kinds() == 0 || SumsInline(m_sums.Kinds()));
  }
  // The append step; false (with the message "<op>: Stack not initialized")
  // without storage.
  bool Appended(float v, const char* op) {
    if (!m_pVal) return Refuse(op);
    AppendStep(v);
    return true;
  }
  int AddHere(float v) { return Appended(v, "Add") ? 1 : 0; }
  int AddMaHere(float v) {
    if (!Appended(v, "AddMA")) return 0;
    m_fVal = Mean();
    return 1;
  }
  int AddEmaHere(float v) {
    const double alpha = 2.0 / (static_cast<double>(m_nMax) + 1.0);
    if (!Appended(v, "AddEMA")) return 0;
    if (m_nCnt == 1)
      m_fVal = v;
    else
      m_fVal = CalcEmaStep(m_fVal, v, alpha);
    return 1;
  }
  int AddWAvgHere(float v) {
    if (!Appended(v, "AddWAvg")) return 0;
    m_fVal = CalcWeightedMeanOf(HeldWeightedSum(), m_nCnt);
    return 1;
  }
  float CalcStdDevHere(int sample, int recalc) const {
    if (m_nCnt < 2 || !m_pVal) return 0;
    const float centre = recalc == 1 || m_fVal == 0 ? Mean() : m_fVal;
    return CalcStdDevOf(Sums(CalcRunSums::kPlain | CalcRunSums::kDeviation), m_nCnt, centre, sample);
  }
  int FindMinHere(float* out) const {
    if (!m_pVal) return RefuseMinMax() ? 1 : 0;
    *out = m_nCnt ? Lowest() : 0.0f;
    return 1;
  }
  int FindMaxHere(float* out) const {
    if (!m_pVal) return RefuseMinMax() ? 1 : 0;
    *out = m_nCnt ? Highest() : 0.0f;
    return 1;
  }
  int CalcStochHere(CalcPack* other) {
    if (!m_pVal || !other || !other->m_pVal) {
      NotInitialized();
      return 0;
    }
    const float lo = m_nCnt ? Lowest() : m_pVal[0];
    const float hi = other->m_nCnt ? other->Highest() : other->m_pVal[0];
    m_fStochLo = lo;
    m_fStochHi = hi;
    m_fStoch = CalcStochOf(m_pVal[0], lo, hi);
    return 1;
  }
  // The append step (rules 1 to 5) with storage. The members are read once
  // and written once: a store into a slot could otherwise make the compiler
  // read them again.
  void AppendStep(float v) {
    float* const vals = m_pVal;
    const std::uint32_t wrap = m_nWrap;
    std::uint32_t cnt = m_nCnt;
    float hi = cnt == 0 ? v : m_fMax;
    float lo = cnt == 0 ? v : m_fMin;
    if (hi < v) hi = v;
    if (lo > v) lo = v;
    m_fMax = hi;
    m_fMin = lo;
    const std::uint32_t slot = m_nPos >= wrap ? 0 : m_nPos;
    const bool replaced = cnt >= wrap;  // the slot held the oldest value
    const float old = vals[slot];
    vals[slot] = v;
    if (!replaced) ++cnt;
    m_nPos = slot + 1;
    m_nCnt = cnt;
    m_sums.Append(m_sums.Kinds(), v, old, replaced, slot, cnt, wrap, vals, vals);
    m_lowest.Append(vals, v, slot, replaced);
    m_highest.Append(vals, v, slot, replaced);
  }
  static bool Refuse(const char* op);
  bool RefuseMinMax() const;
  // Slot of the value of age k (k < m_nCnt).
  std::uint32_t SlotOfAge(std::uint32_t k) const;
  // Slot of the oldest value held.
  std::uint32_t OldestSlot() const;
  // Sum of the values held in slot order, in double (carried or fresh).
  double HeldSum() const { return Sums(CalcRunSums::kPlain).Run().sum; }
  // The double sum and the count of the held values for which `take` is
  // true; {0, 0} with "Stack not initialized" logged when there is no storage.
  template <typename Take>
  std::pair<double, std::uint32_t> HeldWhere(Take take) const {
    if (!m_pVal) {
      NotInitialized();
      return {0.0, 0};
    }
    double sum = 0;
    std::uint32_t n = 0;
    for (std::uint32_t i = 0; i < m_nCnt; ++i) {
      if (take(m_pVal[i])) {
        sum += m_pVal[i];
        ++n;
      }
    }
    return {sum, n};
  }
  void NotInitialized() const;
  // Sum over the ages k of (m_nCnt - k) * value, in double (carried or fresh).
  double HeldWeightedSum() const { return Sums(CalcRunSums::kPlain | CalcRunSums::kWeighted).Run().wsum; }
  // The carried sums, started over the values held when `kinds` are not
  // all carried yet.
  const CalcRunSums& Sums(unsigned kinds) const {
    if (!m_sums.Has(kinds)) StartSums(kinds);
    return m_sums;
  }
  void StartSums(unsigned kinds) const;
  // The float-rounded mean of the values held (m_nCnt > 0).
  float Mean() const { return CalcMeanOf(HeldSum(), m_nCnt); }
  // Sum of (value - centre)^2 over the values held, in double.
  double DevSQAround(float centre) const;
  // Frees the value array and zeroes every count and length.
  void DropValues();
  // Forgets what is carried across adds (after any change but an append).
  void Changed();
  // The smallest / largest value held as FindMin / FindMax define them (a
  // scan from the oldest, taking a value only when strictly better), through
  // the tracks while they can follow the ring, else by that scan.
  template <class Better>
  float Scan(Better better) const;
  float Lowest() const { return m_lowest.IsOn() ? m_lowest.Value() : StartLowest(); }  // m_nCnt > 0
  float Highest() const { return m_highest.IsOn() ? m_highest.Value() : StartHighest(); }
  float StartLowest() const;
  float StartHighest() const;

  mutable CalcRunSums m_sums;
  mutable CalcExtremeTrack m_lowest{true};
  mutable CalcExtremeTrack m_highest{false};
};

}  // namespace karvel
